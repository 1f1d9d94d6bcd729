// Keyframe curves of animation clips: the value of a channel at a time.
#include "platform/anim/AnimationClip.h"

#include <algorithm>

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

}  // namespace vk
