/*
 * Adjusts the body's gaze and right hand during the animator's IK pass, once OnActiveIK has
 * switched it on. Start has to find the Animator first, or the pass returns early.
 */
#include "player/IKHandler.h"

#include "platform/anim/Animator.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

using namespace vk;

VORNEK_REFLECT(IKHandler, FIELD(IsIKActive), FIELD(headTarget), FIELD(handTarget), METHOD(OnActiveIK));

void IKHandler::Start() {
    if (!SharedInstance) SharedInstance = this;
    anim = GetComponent<Animator>();
}

void IKHandler::OnActiveIK(bool isActive) {
    if (anim) anim->applyRootMotion = isActive;
    IsIKActive = isActive;
}

void IKHandler::OnIKPass(int) {
    if (!IsIKActive || !anim) return;
    Vec3 goal = anim->GoalPosition(IkGoal::RightHand);
    if (headTarget) {
        anim->SetGazeWeights(1.f);
        anim->SetGazeTarget(headTarget->position());
    }
    if (handTarget) {
        anim->SetGoalPositionWeight(IkGoal::RightHand, 1.f);
        // Takes just the height from handTarget: a goal at (1, 2, 3) and a target at y 5 give (1,
        // 5, 3).
        anim->SetGoalPosition(IkGoal::RightHand, {goal.x, handTarget->position().y, goal.z});
    }
}
