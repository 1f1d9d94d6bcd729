// TouchPad: drag deltas or offsets → virtual axes.
#include "platform/input/TouchPad.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Time.h"
#include "platform/ui/UiRect.h"

namespace vk {

VORNEK_REFLECT(TouchPad, FIELD(controlStyle), FIELD(horizontalAxisName), FIELD(verticalAxisName), FIELD(xSensitivity),
               FIELD(ySensitivity));

namespace {
constexpr int kNoPointer = -2;
bool Accepts(const PointerEvent& e) { return e.pointerId != kMousePointerId || VirtualInput::compatibility(); }
}  // namespace

void TouchPad::OnCreate() { InputSystem::Ensure(); }

float TouchPad::Horizontal() const {
    // A Relative value counts only in the frame that published it, so a finger at rest reads 0; an
    // Absolute value holds until it is replaced.
    return controlStyle == ControlStyle::Relative && valueFrame_ != Time::frameCount ? 0.f : value_.x;
}
float TouchPad::Vertical() const {
    return controlStyle == ControlStyle::Relative && valueFrame_ != Time::frameCount ? 0.f : value_.y;
}

void TouchPad::OnPointerDown(const PointerEvent& e) {
    if (pointerId_ != kNoPointer || !Accepts(e)) return;
    pointerId_ = e.pointerId;
    // Origin for Absolute offsets; a press alone publishes nothing.
    pressPosition_ = e.position;
}

void TouchPad::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    if (controlStyle == ControlStyle::Relative) {
        // Pixels times sensitivity, unclamped: a 20-pixel move at 0.1 gives 2.
        Publish({e.delta.x * xSensitivity, e.delta.y * ySensitivity});
        return;
    }
    auto* rt = dynamic_cast<UiRect*>(transform());
    Rect sr = rt ? rt->screenRect() : Rect{};
    // The floor of 1 keeps the division below valid when the pad has no UiRect or no size.
    Vec2 half{std::max(sr.width * 0.5f, 1.f), std::max(sr.height * 0.5f, 1.f)};
    Vec2 d = e.position - pressPosition_;
    // Clamped before the sensitivity is applied, so the result reaches at most ±sensitivity: on a
    // 200-pixel-wide pad, a 50-pixel drag gives 0.5, then 0.05 at 0.1.
    Publish({std::clamp(d.x / half.x, -1.f, 1.f) * xSensitivity, std::clamp(d.y / half.y, -1.f, 1.f) * ySensitivity});
}

void TouchPad::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNoPointer;
    Publish({});
}

void TouchPad::OnDragPrepare(PointerEvent& e) { e.useDragThreshold = false; }

void TouchPad::OnDisable() {
    pointerId_ = kNoPointer;
    // Clears an Absolute offset that would otherwise stay on the axes after the pad is disabled
    // mid-drag.
    Publish({});
}

void TouchPad::Publish(Vec2 value) {
    value_ = value;
    valueFrame_ = Time::frameCount;
    bool perFrame = controlStyle == ControlStyle::Relative;
    auto set = [perFrame](const std::string& name, float v) {
        if (name.empty()) return;
        // Relative movement is sent as a delta and Absolute as a lasting value, matching how
        // Horizontal and Vertical read value_.
        if (perFrame) VirtualInput::SetAxisDelta(name, v);
        else VirtualInput::SetAxis(name, v);
    };
    set(horizontalAxisName, value.x);
    set(verticalAxisName, value.y);
}

}  // namespace vk
