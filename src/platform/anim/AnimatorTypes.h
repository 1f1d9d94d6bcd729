#pragma once
// Small value types of the animation module that game scripts name: parameter kinds, IK
// goals, humanoid bone names, the culling choice and the state report an animator gives.
#include <string>

#include "platform/runtime/Reflection.h"

namespace vk {

/// What a controller parameter holds. A trigger is a bool that the first transition using
/// it clears.
enum class AnimParamType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

/// End points of the limbs that inverse kinematics can pull toward a goal.
enum class IkGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
VORNEK_ENUM(IkGoal, LeftFoot, RightFoot, LeftHand, RightHand)

/// Humanoid bones by role. A body's bone of a role is the descendant object named exactly as
/// the role ("Head", "RightHand", ...); a body without one returns no bone for it.
enum class BodyBone {
    Hips = 0, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
    Spine, Chest, Neck, Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm,
    LeftLowerArm, RightLowerArm, LeftHand, RightHand, LeftToes, RightToes, LeftEye, RightEye,
    Jaw, UpperChest, LastBone
};
VORNEK_ENUM(BodyBone, Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
            Spine, Chest, Neck, Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm,
            RightLowerArm, LeftHand, RightHand, LeftToes, RightToes, LeftEye, RightEye, Jaw, UpperChest, LastBone)

/// Object name of a humanoid bone role ("Head" for BodyBone::Head); "" for LastBone.
const char* HumanBoneName(BodyBone bone);

/// Kept for scene files and scripts that set it; every animator animates while it is enabled
/// and active, whether a camera sees it or not.
enum class AnimCulling { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };
VORNEK_ENUM(AnimCulling, AlwaysAnimate, CullUpdateTransforms, CullCompletely)

/// A snapshot of the state a layer plays (transient: read it, do not keep it across frames).
struct AnimStateInfo {
    std::string name;        ///< The state's name ("" when the layer plays none).
    std::string layerName;   ///< Name of the layer it belongs to.
    std::string tag;         ///< The state's designer tag ("" when none).
    /// Plays so far in units of the state's length: 0.5 is half way, 2.25 is a quarter into
    /// the third loop. Non-looping states keep counting past 1 while they hold their last pose.
    float normalizedTime = 0.f;
    float length = 0.f;      ///< Seconds one play of the state lasts at its present speed.
    float speed = 1.f;       ///< The state's speed, multiplier parameter included.
    bool loop = false;

    /// True for the state's own name or "Layer.State".
    bool Is(const std::string& stateName) const {
        return !name.empty() && (stateName == name || stateName == layerName + "." + name);
    }
    bool IsTag(const std::string& t) const { return !tag.empty() && t == tag; }
};

}  // namespace vk
