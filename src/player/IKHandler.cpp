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
    Vec3 goal = anim->GetIKPosition(IkGoal::RightHand);
    if (headTarget) {
        anim->SetLookAtWeight(1.f);
        anim->SetLookAtPosition(headTarget->position());
    }
    if (handTarget) {
        anim->SetIKPositionWeight(IkGoal::RightHand, 1.f);
        anim->SetIKPosition(IkGoal::RightHand, {goal.x, handTarget->position().y, goal.z});
    }
}
