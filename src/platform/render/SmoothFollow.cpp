// SmoothFollow: eases yaw and height toward the target's, then places the camera behind it.
#include "platform/render/SmoothFollow.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

void SmoothFollow::OnAfterUpdate() {
    Transform* t = target.get();
    if (!t) return;
    Transform* me = transform();
    float dt = Time::deltaTime;
    Vec3 goal = t->position();
    float yaw = math::LerpAngle(me->EulerDegrees().y, t->EulerDegrees().y, rotationDamping * dt);
    float y = math::Lerp(me->position().y, goal.y + height, heightDamping * dt);
    Vec3 pos = goal - Quat::Euler(0.f, yaw, 0.f) * Vec3::forward() * distance;
    pos.y = y;
    me->SetPosition(pos);
    me->LookAt(goal);
}

VORNEK_REFLECT(SmoothFollow, FIELD(target), FIELD(distance), FIELD(height), FIELD(heightDamping), FIELD(rotationDamping));

}  // namespace vk
