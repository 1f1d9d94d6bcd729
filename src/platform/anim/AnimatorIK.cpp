// Inverse kinematics of an Animator: the OnAnimatorIK pass and the simple aims it asks for.
// Look-at turns the chest and then the head toward a point; a limb goal swings the upper
// bone of the limb so its end points at the goal (no elbow or knee solve), and a rotation
// goal turns the end bone. The changes are an overlay on this frame's pose only: the next
// evaluation takes them off before it poses the body again.
#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"

namespace vk {

namespace {

struct Chain {
    HumanBodyBones upper, lower, end;
};

Chain ChainOf(AvatarIKGoal g) {
    switch (g) {
        case AvatarIKGoal::LeftHand: return {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand};
        case AvatarIKGoal::RightHand: return {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand};
        case AvatarIKGoal::LeftFoot: return {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot};
        case AvatarIKGoal::RightFoot: return {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot};
    }
    return {HumanBodyBones::LastBone, HumanBodyBones::LastBone, HumanBodyBones::LastBone};
}

bool ValidGoal(AvatarIKGoal g) { return int(g) >= 0 && int(g) < 4; }

}  // namespace

void Animator::RunIKPass(int layer) {
    for (int g = 0; g < 4; ++g) {
        IKGoalState& s = goals_[g];
        Transform* end = GetBoneTransform(ChainOf(AvatarIKGoal(g)).end);
        s.position = end ? end->position() : transform()->position();
        s.rotation = end ? end->rotation() : transform()->rotation();
        s.positionWeight = s.rotationWeight = 0.f;
    }
    Transform* head = GetBoneTransform(HumanBodyBones::Head);
    lookAtPosition_ = head ? head->position() + head->forward() : transform()->position() + transform()->forward();
    lookAtWeight_ = 0.f;
    lookBody_ = 0.f;
    lookHead_ = 1.f;
    lookEyes_ = 0.f;
    lookClamp_ = 0.5f;

    inIKPass_ = true;
    std::vector<Component*> targets;
    for (auto& c : gameObject()->components()) targets.push_back(c.get());
    int generation = generation_;
    for (Component* c : targets) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || b == this || b->IsDestroyRequested() || !b->isActiveAndEnabled()) continue;
        b->OnAnimatorIK(layer);
        if (generation != generation_ || Gone()) { inIKPass_ = false; return; }
    }
    inIKPass_ = false;
    ApplyIK();
}

void Animator::ApplyIK() {
    auto remember = [this](Transform* t) {
        for (auto& [r, q] : ikRestore_)
            if (r.get() == t) return;
        ikRestore_.emplace_back(t, t->localRotation);
    };
    // Turns `bone` so that the direction `from` (world, from the bone) swings toward `to`,
    // by `weight`, at most `maxDegrees`.
    auto swing = [&](Transform* bone, Vector3 from, Vector3 to, float weight, float maxDegrees) {
        if (!bone || weight <= 0.f || from.sqrMagnitude() < 1e-10f || to.sqrMagnitude() < 1e-10f) return;
        Quaternion full = Quaternion::FromToRotation(from, to);
        float angle = Quaternion::Angle(Quaternion::identity(), full);
        if (angle > maxDegrees && angle > 0.f) full = Quaternion::Slerp(Quaternion::identity(), full, maxDegrees / angle);
        Quaternion delta = Quaternion::Slerp(Quaternion::identity(), full, Mathf::Clamp01(weight));
        remember(bone);
        bone->SetRotation(delta * bone->rotation());
    };

    if (lookAtWeight_ > 0.f) {
        float maxDegrees = (1.f - Mathf::Clamp01(lookClamp_)) * 180.f;
        Transform* chest = GetBoneTransform(HumanBodyBones::Chest);
        if (!chest) chest = GetBoneTransform(HumanBodyBones::UpperChest);
        if (!chest) chest = GetBoneTransform(HumanBodyBones::Spine);
        if (chest) swing(chest, chest->forward(), lookAtPosition_ - chest->position(), lookAtWeight_ * lookBody_, maxDegrees);
        if (Transform* head = GetBoneTransform(HumanBodyBones::Head))
            swing(head, head->forward(), lookAtPosition_ - head->position(), lookAtWeight_ * lookHead_, maxDegrees);
    }
    for (int g = 0; g < 4; ++g) {
        const IKGoalState& s = goals_[g];
        Chain ch = ChainOf(AvatarIKGoal(g));
        Transform* upper = GetBoneTransform(ch.upper);
        Transform* end = GetBoneTransform(ch.end);
        if (s.positionWeight > 0.f && upper && end)
            swing(upper, end->position() - upper->position(), s.position - upper->position(), s.positionWeight, 180.f);
        if (s.rotationWeight > 0.f && end) {
            remember(end);
            end->SetRotation(Quaternion::Slerp(end->rotation(), s.rotation, Mathf::Clamp01(s.rotationWeight)));
        }
    }
}

// ---- the IK goal setters and getters ------------------------------------------------------

#define VK_IK_GUARD(what)                                                                            \
    if (!inIKPass_) {                                                                                \
        LogOnce("ikpass:" what, [&] { return Where() + ": " what " called outside OnAnimatorIK; it is ignored (set IK goals " \
                                          "inside OnAnimatorIK of a layer with \"ikPass\": true)"; });  \
        return;                                                                                      \
    }

void Animator::SetLookAtPosition(Vector3 p) {
    VK_IK_GUARD("SetLookAtPosition")
    lookAtPosition_ = p;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    VK_IK_GUARD("SetLookAtWeight")
    lookAtWeight_ = Mathf::Clamp01(weight);
    lookBody_ = Mathf::Clamp01(bodyWeight);
    lookHead_ = Mathf::Clamp01(headWeight);
    lookEyes_ = Mathf::Clamp01(eyesWeight);
    lookClamp_ = Mathf::Clamp01(clampWeight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 p) {
    VK_IK_GUARD("SetIKPosition")
    if (ValidGoal(goal)) goals_[int(goal)].position = p;
}

void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion q) {
    VK_IK_GUARD("SetIKRotation")
    if (ValidGoal(goal)) goals_[int(goal)].rotation = q.normalized();
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    VK_IK_GUARD("SetIKPositionWeight")
    if (ValidGoal(goal)) goals_[int(goal)].positionWeight = Mathf::Clamp01(w);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    VK_IK_GUARD("SetIKRotationWeight")
    if (ValidGoal(goal)) goals_[int(goal)].rotationWeight = Mathf::Clamp01(w);
}

#undef VK_IK_GUARD

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].position : Vector3(); }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].rotation : Quaternion(); }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].positionWeight : 0.f; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].rotationWeight : 0.f; }

}  // namespace vk
