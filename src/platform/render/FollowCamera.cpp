// FollowCamera: eases its object toward the target's position and rotation each LateUpdate.
#include "platform/render/FollowCamera.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

void FollowCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    Transform* me = transform();
    float dt = Time::deltaTime;
    me->SetPosition(Vector3::Lerp(me->position(), t->position(), moveSpeed * dt));
    if (turnSpeed > 0.f) me->SetRotation(Quaternion::Slerp(me->rotation(), t->rotation(), turnSpeed * dt));
}

VORNEK_REFLECT(FollowCamera, FIELD(target), FIELD(moveSpeed), FIELD(turnSpeed));

}  // namespace vk
