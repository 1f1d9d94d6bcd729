#pragma once
// TouchPad: an on-screen area that turns a finger's drag into axes. Relative (the default):
// the drag's movement this frame in pixels, times the sensitivity, for this frame only —
// swipes that turn a view or a swimmer. Absolute: the offset from where the press began as a
// fraction of half the pad's size (-1..1), held until release, like a stick without a handle.
// Needs a RectTransform and a raycast-target Graphic on its object.
#include <string>

#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"

namespace vk {

class TouchPad : public Behaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    enum class ControlStyle { Relative, Absolute };
    VORNEK_ENUM_IN_CLASS(ControlStyle, Relative, Absolute)

    ControlStyle controlStyle = ControlStyle::Relative;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    /// Relative: axis units per pixel of movement. Absolute: multiplies the fraction.
    float xSensitivity = 0.1f;
    float ySensitivity = 0.1f;

    /// This pad's axes in the current frame.
    float Horizontal() const;
    float Vertical() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;

private:
    void Publish(Vector2 value);
    int pointerId_ = -2;
    Vector2 pressPosition_;
    Vector2 value_;
    int valueFrame_ = -1;  // frame a Relative value belongs to
};

}  // namespace vk
