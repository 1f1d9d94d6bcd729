#include "player/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(CameraShake, FIELD(reach), FIELD(amplitude), FIELD(seconds), FIELD(frequency));

void CameraShake::Shake(vk::Vec3 centre, float radius) {
    float beyond = vk::Vec3::Distance(transform()->position(), centre) - std::max(0.f, radius);
    float s = reach > 0.f ? std::clamp(1.f - beyond / reach, 0.f, 1.f) : (beyond <= 0.f ? 1.f : 0.f);
    if (s <= 0.f || s < strength()) return;  // a far blast never calms a near one
    start_ = s;
    shakeAt_ = vk::Time::time;
    vk::World::Current().Trace("camera_shake", vk::Value::Object({{"strength", s}}));
}

float CameraShake::strength() const {
    if (start_ <= 0.f || seconds <= 0.f) return 0.f;
    float t = std::clamp((vk::Time::time - shakeAt_) / seconds, 0.f, 1.f);
    return start_ * (1.f - t) * (1.f - t);  // eases out
}

// After the camera rig placed the camera this frame (its OnAfterUpdate runs first, being higher
// up). A camera nobody placed again since the last frame still carries the last offset: that
// one is taken off first, so offsets never pile up.
void CameraShake::OnAfterUpdate() {
    vk::Transform* t = transform();
    if (offset_ != vk::Vec3{} && t->localPosition() == left_) t->SetLocalPosition(t->localPosition() - offset_);
    offset_ = {};
    float s = strength();
    if (s <= 0.f) {
        start_ = 0.f;
        return;
    }
    // Deterministic wobble from game time (no random draws: a seeded run stays the same).
    float w = (vk::Time::time - shakeAt_) * frequency * 6.2831855f;
    offset_ = vk::Vec3{std::sin(w), std::sin(w * 1.31f + 1.7f), std::sin(w * 0.73f + 0.4f) * 0.5f} * (amplitude * s);
    t->SetLocalPosition(t->localPosition() + offset_);
    left_ = t->localPosition();
}
