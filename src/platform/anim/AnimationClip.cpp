// Keyframe curves of animation clips: the value of a channel at a time.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cstring>

namespace vk {

Vec3 ClipCurve::Evaluate(float time, ClipInterpolation interpolation) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; keys are sorted and the ends are handled above, so
    // it has a predecessor.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0.f ? (time - lo->time) / span : 1.f;
    if (interpolation == ClipInterpolation::Smooth) f = f * f * (3.f - 2.f * f);
    return Vec3::LerpUnclamped(lo->value, hi->value, f);
}

Quat ClipCurve::EvaluateRotation(float time, ClipInterpolation interpolation) const {
    if (keys.empty()) return Quat::Euler(Vec3{});
    auto key = [this](std::size_t i) { return i < keyRotations.size() ? keyRotations[i] : Quat::Euler(keys[i].value); };
    if (time <= keys.front().time) return key(0);
    if (time >= keys.back().time) return key(keys.size() - 1);
    // The same steps as Evaluate, so the Euler value between two keys is the one it gives.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0.f ? (time - lo->time) / span : 1.f;
    if (interpolation == ClipInterpolation::Smooth) f = f * f * (3.f - 2.f * f);
    const Vec3 e = Vec3::LerpUnclamped(lo->value, hi->value, f);
    // Bitwise: a lerp between equal keys can come out an ulp off the key, and then it converts.
    if (std::memcmp(&e, &lo->value, sizeof e) == 0) return key(std::size_t(lo - keys.begin()));
    if (std::memcmp(&e, &hi->value, sizeof e) == 0) return key(std::size_t(hi - keys.begin()));
    return Quat::Euler(e);
}

void ClipCurve::KeepKeyRotations() {
    keyRotations.clear();
    keyRotations.reserve(keys.size());
    for (const ClipKey& k : keys) keyRotations.push_back(Quat::Euler(k.value));
}

}  // namespace vk
