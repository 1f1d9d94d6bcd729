// Joystick: finger offset from the centre → handle position and virtual axes.
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/object/Entity.h"

namespace vk {

VORNEK_REFLECT(Joystick, FIELD(movementRange), FIELD(axesToUse), FIELD(horizontalAxisName), FIELD(verticalAxisName),
               FIELD(deadZone), FIELD(handle));

namespace {
// Must equal the -2 that pointerId_ starts with in the header, or the first press would be
// refused.
constexpr int kNoPointer = -2;
bool Accepts(const PointerEvent& e) { return e.pointerId != kMousePointerId || VirtualInput::compatibility(); }
}  // namespace

void Joystick::OnCreate() { InputSystem::Ensure(); }

void Joystick::OnPointerDown(const PointerEvent& e) {
    // The first accepted pointer holds the stick; further presses are ignored until it lifts or
    // the stick is disabled.
    if (pointerId_ != kNoPointer || !Accepts(e)) return;
    pointerId_ = e.pointerId;
    Track(e.position);
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (e.pointerId == pointerId_) Track(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNoPointer;
    Publish({}, {});
}

void Joystick::OnDragPrepare(PointerEvent& e) { e.useDragThreshold = false; }

void Joystick::OnDisable() {
    pointerId_ = kNoPointer;
    // Without this, a stick disabled while held would leave its last value on the virtual axes.
    Publish({}, {});
}

void Joystick::Track(Vec2 screen) {
    auto* rt = dynamic_cast<UiRect*>(transform());
    Vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    Rect r = rt->rect();
    float range = movementRange > 0.f ? movementRange : 0.5f * std::min(r.width, r.height);
    if (range <= 0.f) return;
    Vec2 offset = local - r.center();
    // The unused direction is dropped before the length is measured, so sideways drift can't use
    // up the range.
    if (axesToUse == AxisOption::OnlyHorizontal) offset.y = 0.f;
    if (axesToUse == AxisOption::OnlyVertical) offset.x = 0.f;
    // Limits the length, not each axis: with range 50, an offset of (60, 80) becomes (30, 40) and
    // the value (0.6, 0.8).
    if (offset.length() > range) offset = offset.normalized() * range;
    Vec2 value = offset / range;
    // Only the value is zeroed; the handle still follows the finger inside the dead zone.
    if (value.length() < deadZone) value = {};
    Publish(value, offset);
}

void Joystick::Publish(Vec2 value, Vec2 handleOffset) {
    value_ = value;
    if (UiRect* h = handle.get()) h->anchorOffset = handleOffset;
    if (axesToUse != AxisOption::OnlyVertical && !horizontalAxisName.empty()) VirtualInput::SetAxis(horizontalAxisName, value.x);
    if (axesToUse != AxisOption::OnlyHorizontal && !verticalAxisName.empty()) VirtualInput::SetAxis(verticalAxisName, value.y);
}

}  // namespace vk
