// FollowCamera: eases its object toward the target's position and rotation each OnAfterUpdate.
#include "platform/render/FollowCamera.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

void FollowCamera::OnAfterUpdate() {
    Transform* t = target.get();
    if (!t) return;
    Transform* me = transform();
    float dt = Time::deltaTime;
    me->SetPosition(Vec3::Lerp(me->position(), t->position(), moveSpeed * dt));
    if (turnSpeed > 0.f) me->SetRotation(Quat::Slerp(me->rotation(), t->rotation(), turnSpeed * dt));
}

VORNEK_REFLECT(FollowCamera, FIELD(target), FIELD(moveSpeed), FIELD(turnSpeed));

}  // namespace vk
