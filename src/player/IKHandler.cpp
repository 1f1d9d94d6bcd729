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

void IKHandler::OnAnimatorIK(int) {
    if (!IsIKActive || !anim) return;
    Vector3 goal = anim->GetIKPosition(AvatarIKGoal::RightHand);
    if (headTarget) {
        anim->SetLookAtWeight(1.f);
        anim->SetLookAtPosition(headTarget->position());
    }
    if (handTarget) {
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.f);
        anim->SetIKPosition(AvatarIKGoal::RightHand, {goal.x, handTarget->position().y, goal.z});
    }
}
