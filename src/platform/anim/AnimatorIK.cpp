// Inverse kinematics of an Animator: the OnIKPass pass and the simple aims it asks for.
// Look-at turns the chest and then the head toward a point; a limb goal swings the upper
// bone of the limb so its end points at the goal (no elbow or knee solve), and a rotation
// goal turns the end bone. The changes are an overlay on this frame's pose only: the next
// evaluation takes them off before it poses the body again.
#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"

namespace vk {

namespace {

struct Chain {
    BodyBone upper, lower, end;
};

Chain ChainOf(IkGoal g) {
    switch (g) {
        case IkGoal::LeftHand: return {BodyBone::LeftUpperArm, BodyBone::LeftLowerArm, BodyBone::LeftHand};
        case IkGoal::RightHand: return {BodyBone::RightUpperArm, BodyBone::RightLowerArm, BodyBone::RightHand};
        case IkGoal::LeftFoot: return {BodyBone::LeftUpperLeg, BodyBone::LeftLowerLeg, BodyBone::LeftFoot};
        case IkGoal::RightFoot: return {BodyBone::RightUpperLeg, BodyBone::RightLowerLeg, BodyBone::RightFoot};
    }
    return {BodyBone::LastBone, BodyBone::LastBone, BodyBone::LastBone};
}

bool ValidGoal(IkGoal g) { return int(g) >= 0 && int(g) < 4; }

}  // namespace

void Animator::RunIKPass(int layer) {
    // The pass costs the world placement of five bones: skip it when nobody would set a goal.
    ikTargets_.clear();
    for (auto& c : entity()->components())
        if (c.get() != this && (c->hookMask() & HookOnIKPass)) ikTargets_.push_back(c.get());
    if (ikTargets_.empty()) return;
    for (int g = 0; g < 4; ++g) {
        IKGoalState& s = goals_[g];
        Transform* end = GetBoneTransform(ChainOf(IkGoal(g)).end);
        s.position = end ? end->position() : transform()->position();
        s.rotation = end ? end->rotation() : transform()->rotation();
        s.positionWeight = s.rotationWeight = 0.f;
    }
    Transform* head = GetBoneTransform(BodyBone::Head);
    lookAtPosition_ = head ? head->position() + head->forward() : transform()->position() + transform()->forward();
    lookAtWeight_ = 0.f;
    lookBody_ = 0.f;
    lookHead_ = 1.f;
    lookEyes_ = 0.f;
    lookClamp_ = 0.5f;

    inIKPass_ = true;
    // ikTargets_ is a copy of the receivers, as one may add or remove components; its storage
    // is kept from frame to frame.
    int generation = generation_;
    for (Component* c : ikTargets_) {
        auto* b = static_cast<Behaviour*>(c);  // only behaviours have hooks
        if (b->IsDestroyRequested() || !b->isActiveAndEnabled()) continue;
        b->OnIKPass(layer);
        if (generation != generation_ || Gone()) { inIKPass_ = false; return; }
    }
    inIKPass_ = false;
    ApplyIK();
}

void Animator::ApplyIK() {
    auto remember = [this](Transform* t) {
        for (auto& [r, q] : ikRestore_)
            if (r.get() == t) return;
        ikRestore_.emplace_back(t, t->localRotation());
    };
    // Turns `bone` so that the direction `from` (world, from the bone) swings toward `to`,
    // by `weight`, at most `maxDegrees`.
    auto swing = [&](Transform* bone, Vec3 from, Vec3 to, float weight, float maxDegrees) {
        if (!bone || weight <= 0.f || from.lengthSquared() < 1e-10f || to.lengthSquared() < 1e-10f) return;
        Quat full = Quat::Between(from, to);
        float angle = Quat::Angle(Quat::identity(), full);
        if (angle > maxDegrees && angle > 0.f) full = Quat::Slerp(Quat::identity(), full, maxDegrees / angle);
        Quat delta = Quat::Slerp(Quat::identity(), full, math::Clamp01(weight));
        remember(bone);
        bone->SetRotation(delta * bone->rotation());
    };

    if (lookAtWeight_ > 0.f) {
        float maxDegrees = (1.f - math::Clamp01(lookClamp_)) * 180.f;
        Transform* chest = GetBoneTransform(BodyBone::Chest);
        if (!chest) chest = GetBoneTransform(BodyBone::UpperChest);
        if (!chest) chest = GetBoneTransform(BodyBone::Spine);
        if (chest) swing(chest, chest->forward(), lookAtPosition_ - chest->position(), lookAtWeight_ * lookBody_, maxDegrees);
        if (Transform* head = GetBoneTransform(BodyBone::Head))
            swing(head, head->forward(), lookAtPosition_ - head->position(), lookAtWeight_ * lookHead_, maxDegrees);
    }
    for (int g = 0; g < 4; ++g) {
        const IKGoalState& s = goals_[g];
        Chain ch = ChainOf(IkGoal(g));
        Transform* upper = GetBoneTransform(ch.upper);
        Transform* end = GetBoneTransform(ch.end);
        if (s.positionWeight > 0.f && upper && end)
            swing(upper, end->position() - upper->position(), s.position - upper->position(), s.positionWeight, 180.f);
        if (s.rotationWeight > 0.f && end) {
            remember(end);
            end->SetRotation(Quat::Slerp(end->rotation(), s.rotation, math::Clamp01(s.rotationWeight)));
        }
    }
}

// ---- the IK goal setters and getters ------------------------------------------------------

#define VK_IK_GUARD(what)                                                                            \
    if (!inIKPass_) {                                                                                \
        LogOnce("ikpass:" what, [&] { return Where() + ": " what " called outside OnIKPass; it is ignored (set IK goals " \
                                          "inside OnIKPass of a layer with \"ikPass\": true)"; });  \
        return;                                                                                      \
    }

void Animator::SetGazeTarget(Vec3 p) {
    VK_IK_GUARD("SetGazeTarget")
    lookAtPosition_ = p;
}

void Animator::SetGazeWeights(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    VK_IK_GUARD("SetGazeWeights")
    lookAtWeight_ = math::Clamp01(weight);
    lookBody_ = math::Clamp01(bodyWeight);
    lookHead_ = math::Clamp01(headWeight);
    lookEyes_ = math::Clamp01(eyesWeight);
    lookClamp_ = math::Clamp01(clampWeight);
}

void Animator::SetGoalPosition(IkGoal goal, Vec3 p) {
    VK_IK_GUARD("SetGoalPosition")
    if (ValidGoal(goal)) goals_[int(goal)].position = p;
}

void Animator::SetGoalRotation(IkGoal goal, Quat q) {
    VK_IK_GUARD("SetGoalRotation")
    if (ValidGoal(goal)) goals_[int(goal)].rotation = q.normalized();
}

void Animator::SetGoalPositionWeight(IkGoal goal, float w) {
    VK_IK_GUARD("SetGoalPositionWeight")
    if (ValidGoal(goal)) goals_[int(goal)].positionWeight = math::Clamp01(w);
}

void Animator::SetGoalRotationWeight(IkGoal goal, float w) {
    VK_IK_GUARD("SetGoalRotationWeight")
    if (ValidGoal(goal)) goals_[int(goal)].rotationWeight = math::Clamp01(w);
}

#undef VK_IK_GUARD

Vec3 Animator::GoalPosition(IkGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].position : Vec3(); }
Quat Animator::GoalRotation(IkGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].rotation : Quat(); }
float Animator::GoalPositionWeight(IkGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].positionWeight : 0.f; }
float Animator::GoalRotationWeight(IkGoal goal) const { return ValidGoal(goal) ? goals_[int(goal)].rotationWeight : 0.f; }

}  // namespace vk
