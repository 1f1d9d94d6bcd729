#pragma once
// UI_Aim: the on-screen aim area. A drag on it enables the look component's input and feeds
// it the drag's pixel delta each frame; the end of the drag stops the look. Needs a UI
// graphic on its object to receive the pointer. Registers itself with the mission controller.
// On a desktop the mouse (right button held, or captured) and a pad's right stick turn the
// view the same way, without a drag.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

class SmoothMouseLook;

class UI_Aim : public vk::Behaviour,
               public vk::DragPrepare,
               public vk::DragStart,
               public vk::Drag,
               public vk::DragEnd {
public:
    vk::Ref<SmoothMouseLook> PlayerAim;  ///< Found in the scene when created.
    bool canMouseLook = false;           ///< A drag is in progress.
    vk::Vec2 deltaOfPointer;          ///< The stored event's pointer delta, pixels.

    /// Look input of the desktop this frame, in drag pixels: the mouse's motion while its right
    /// button is held or it is captured, plus the right stick. `active`: some source is turning.
    static vk::Vec2 DesktopLookPixels(bool& active);
    /// Drag pixels a second at full right-stick deflection.
    static constexpr float kStickPixelsPerSecond = 450.f;

    void OnCreate() override;
    void Update() override;
    void OnDragPrepare(vk::PointerEvent& e) override;
    void OnDragStart(const vk::PointerEvent& e) override;
    void OnDrag(const vk::PointerEvent& e) override;
    void OnDragEnd(const vk::PointerEvent& e) override;

private:
    const vk::PointerEvent* lastEvent_ = nullptr;  // UiSystem keeps each pointer's data for the world's life
};
