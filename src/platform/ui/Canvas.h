#pragma once
// Canvas: the root of a screen overlay of UI elements. Its object's UiRect covers the
// screen, divided by the canvas scale (a CanvasScale on the same object sets it). Canvases
// draw in order of sortingOrder (higher on top), each drawing its children in hierarchy
// order (later siblings on top). A Canvas below another canvas is part of that canvas.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class UiRect;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
VORNEK_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas : public Behaviour {
public:
    /// Every mode draws as a screen overlay on this platform.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Draw order among root canvases: higher draws on top and is hit first.
    int sortingOrder = 0;
    /// Screen pixels per canvas unit when the object has no CanvasScale.
    float scaleFactor = 1.f;

    /// Pixels per canvas unit in use (the CanvasScale's when there is one).
    float EffectiveScale() const;
    /// Nested in another canvas (then it draws as part of that one).
    bool isRootCanvas() const;
    /// Size of the canvas in canvas units (the screen divided by the scale).
    Vec2 size() const;
    UiRect* rectTransform() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vk
