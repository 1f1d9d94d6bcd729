#pragma once
// TouchPad: an on-screen area that turns a finger's drag into axes. Relative (the default):
// the drag's movement this frame in pixels, times the sensitivity, for this frame only —
// swipes that turn a view or a swimmer. Absolute: the offset from where the press began as a
// fraction of half the pad's size (-1..1), held until release, like a stick without a handle.
// Needs a UiRect and a raycast-target Graphic on its object.
#include <string>

#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"

namespace vk {

class TouchPad : public Behaviour,
                 public PointerDown,
                 public Drag,
                 public PointerUp,
                 public DragPrepare {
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

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDragPrepare(PointerEvent& e) override;
    void OnCreate() override;
    void OnDisable() override;

private:
    void Publish(Vec2 value);
    int pointerId_ = -2;
    Vec2 pressPosition_;
    Vec2 value_;
    int valueFrame_ = -1;  // frame a Relative value belongs to
};

}  // namespace vk
