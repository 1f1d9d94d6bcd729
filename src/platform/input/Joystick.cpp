// Joystick: finger offset from the centre → handle position and virtual axes.
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/object/GameObject.h"

namespace vk {

VORNEK_REFLECT(Joystick, FIELD(movementRange), FIELD(axesToUse), FIELD(horizontalAxisName), FIELD(verticalAxisName),
               FIELD(deadZone), FIELD(handle));

namespace {
constexpr int kNoPointer = -2;
bool Accepts(const PointerEventData& e) { return e.pointerId != kMousePointerId || VirtualInput::compatibility(); }
}  // namespace

void Joystick::Awake() { InputSystem::Ensure(); }

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (pointerId_ != kNoPointer || !Accepts(e)) return;
    pointerId_ = e.pointerId;
    Track(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) Track(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNoPointer;
    Publish({}, {});
}

void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnDisable() {
    pointerId_ = kNoPointer;
    Publish({}, {});
}

void Joystick::Track(Vector2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Vector2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    Rect r = rt->rect();
    float range = movementRange > 0.f ? movementRange : 0.5f * std::min(r.width, r.height);
    if (range <= 0.f) return;
    Vector2 offset = local - r.center();
    if (axesToUse == AxisOption::OnlyHorizontal) offset.y = 0.f;
    if (axesToUse == AxisOption::OnlyVertical) offset.x = 0.f;
    if (offset.magnitude() > range) offset = offset.normalized() * range;
    Vector2 value = offset / range;
    if (value.magnitude() < deadZone) value = {};
    Publish(value, offset);
}

void Joystick::Publish(Vector2 value, Vector2 handleOffset) {
    value_ = value;
    if (RectTransform* h = handle.get()) h->anchoredPosition = handleOffset;
    if (axesToUse != AxisOption::OnlyVertical && !horizontalAxisName.empty()) VirtualInput::SetAxis(horizontalAxisName, value.x);
    if (axesToUse != AxisOption::OnlyHorizontal && !verticalAxisName.empty()) VirtualInput::SetAxis(verticalAxisName, value.y);
}

}  // namespace vk
