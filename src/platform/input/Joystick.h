#pragma once
// Joystick: an on-screen stick. The player presses inside its rectangle and drags; the handle
// follows the finger up to `movementRange` from the centre, and the offset, as a fraction of
// the range (-1..1 on each axis), feeds the virtual axes (by default "Horizontal" and
// "Vertical", which Input::AxisValue reads). Releasing recentres it. Needs a UiRect and
// a raycast-target Graphic (its background) on its object.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace vk {

class Joystick : public Behaviour,
                 public PointerDown,
                 public Drag,
                 public PointerUp,
                 public DragPrepare {
public:
    enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };
    VORNEK_ENUM_IN_CLASS(AxisOption, Both, OnlyHorizontal, OnlyVertical)

    /// Canvas units the handle may travel from the centre; 0 uses half the smaller side of
    /// the joystick's rectangle.
    float movementRange = 0.f;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    /// Offsets below this fraction of the range read 0.
    float deadZone = 0.f;
    /// Moves with the finger (anchored at the joystick's centre); optional.
    Ref<UiRect> handle;

    /// This joystick's axes now (-1..1).
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vec2 Direction() const { return value_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDragPrepare(PointerEvent& e) override;
    void OnCreate() override;
    void OnDisable() override;

private:
    void Track(Vec2 screen);
    void Publish(Vec2 value, Vec2 handleOffset);
    int pointerId_ = -2;  // the pointer that holds the stick; -2 when none
    Vec2 value_;
};

}  // namespace vk
