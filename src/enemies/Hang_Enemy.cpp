/*
 * Starts one routine that grows and lifts the object frame by frame, and schedules the removal of
 * the whole lift at the same moment.
 */
#include "enemies/Hang_Enemy.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(Hang_Enemy, FIELD(yPosition), FIELD(hangTime), FIELD(maxBaloonSize), FIELD(BaloonGrowFactor),
               FIELD(_Parent), METHOD(Hang));

void Hang_Enemy::Start() {
    if (_Parent) vk::Object::Destroy(_Parent.get(), 20.f);
    StartRoutine("Hang", Hang());
}

vk::Routine Hang_Enemy::Hang() {
    for (;;) {
        vk::Transform* t = transform();
        vk::Vec3 target = yPosition ? yPosition->position() : t->position();
        // Both conditions must hold, so the balloon keeps growing past maxBaloonSize while it is
        // still rising. The squared distance 1e-8 means within 0.0001 units. Without yPosition the
        // target is its own position, and only size counts.
        if (t->localScale().x >= maxBaloonSize && (t->position() - target).lengthSquared() < 1e-8f) {
            co_await vk::EndOfFrame();
            continue;
        }
        float grow = BaloonGrowFactor * vk::Time::deltaTime;
        t->SetLocalScale(t->localScale() + vk::Vec3{grow, grow, grow});
        t->SetPosition(vk::Vec3::StepTowards(t->position(), target, hangTime * vk::Time::deltaTime));
        co_await vk::NextFrame();
    }
}
