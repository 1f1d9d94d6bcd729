#include "enemies/RPGRocket.h"

#include "enemies/DamageManager.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(RPGRocket, FIELD(Lifetime), FIELD(Speed), FIELD(SpeedMax), FIELD(SpeedMult), FIELD(damage),
               FIELD(hitEffect), FIELD(targetTag));

void RPGRocket::Start() { vk::Object::Destroy(entity(), float(Lifetime)); }

void RPGRocket::OnFixedStep() {
    auto* rb = GetComponent<vk::Rigidbody>();
    if (!rb) return;
    if (Speed < SpeedMax) Speed += SpeedMult * vk::Time::fixedDeltaTime;
    rb->SetVelocity(transform()->forward() * Speed);
}

void RPGRocket::OnContactBegan(const vk::Collision& c) {
    if (struck_) return;
    struck_ = true;
    if (hitEffect)
        if (vk::Entity* fx = vk::Spawn(hitEffect.get(), transform()->position(), vk::Quat::identity()))
            vk::Object::Destroy(fx, 3.f);
    // Its blow counts as a blast: a head zone struck by it pays no head-shot.
    if (c.entity)
        if (auto* zone = c.entity->GetComponent<Vornek::DamageManager>())
            zone->ApplyDamage(damage, transform()->EulerDegrees(), transform()->position(), transform(), true, true);
    vk::Object::Destroy(entity());
}
