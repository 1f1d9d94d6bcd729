#pragma once
// AnimationClip: keyframed local position, rotation (Euler degrees) and scale of named bones
// over a length of seconds. Controllers own their clips; an Animator samples them onto the
// bone objects of its body every frame.
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace vk {

/// How values between two keys are found.
enum class ClipInterpolation {
    Linear,  ///< Straight line between keys.
    Smooth,  ///< Eases out of each key and into the next (no velocity at the keys).
};

struct ClipKey {
    float time = 0.f;  ///< Seconds from the clip's start, within [0, length].
    Vec3 value;
};

/// One channel of one bone: keys in increasing time. Empty: the clip leaves the channel alone.
struct ClipCurve {
    std::vector<ClipKey> keys;
    /// A rotation channel's keys as quaternions (`Quat::Euler` of each value), made once when
    /// the clip loads; empty for position and scale channels.
    std::vector<Quat> keyRotations;
    bool empty() const { return keys.empty(); }
    /// The value at `time` seconds: the first key's before it, the last key's after it.
    Vec3 Evaluate(float time, ClipInterpolation interpolation) const;
    /// A rotation channel at `time`: `Quat::Euler(Evaluate(time))`, bit for bit. Where the
    /// value is a key's own (before the first key, after the last, and all along a stretch
    /// between two equal keys, most of a clip's rotations) it is that key's kept quaternion.
    Quat EvaluateRotation(float time, ClipInterpolation interpolation) const;
    /// Fills `keyRotations` from the keys.
    void KeepKeyRotations();
};

struct BoneTrack {
    /// Which object the track moves: a bone name found anywhere below the animator's object
    /// ("RightUpperArm"), or a slash path from it ("Hips/Spine"); "" is the animator's own object.
    std::string bone;
    ClipCurve position;   ///< Local position.
    ClipCurve rotation;   ///< Local rotation as Euler degrees (interpolated per angle, so 0 → 360 spins once), keys also as quaternions.
    ClipCurve scale;      ///< Local scale.
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    int slot = -1;        ///< Index of `bone` in the controller's bone list (set when the controller loads).
};

class AnimationClip {
public:
    std::string name;
    float length = 1.f;   ///< Seconds; always > 0.
    bool loop = false;    ///< Default looping of states that play it.
    std::vector<BoneTrack> tracks;
};

}  // namespace vk
