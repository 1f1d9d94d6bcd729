#include "enemies/RPGRocket.h"

#include "enemies/DamageManager.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(RPGRocket, FIELD(Lifetime), FIELD(Speed), FIELD(SpeedMax), FIELD(SpeedMult), FIELD(damage),
               FIELD(hitEffect), FIELD(targetTag));

void RPGRocket::Start() { vk::Object::Destroy(gameObject(), float(Lifetime)); }

void RPGRocket::FixedUpdate() {
    auto* rb = GetComponent<vk::Rigidbody>();
    if (!rb) return;
    if (Speed < SpeedMax) Speed += SpeedMult * vk::Time::fixedDeltaTime;
    rb->SetVelocity(transform()->forward() * Speed);
}

void RPGRocket::OnCollisionEnter(const vk::Collision& c) {
    if (struck_) return;
    struck_ = true;
    if (hitEffect)
        if (vk::GameObject* fx = vk::Instantiate(hitEffect.get(), transform()->position(), vk::Quaternion::identity()))
            vk::Object::Destroy(fx, 3.f);
    if (c.gameObject)
        if (auto* zone = c.gameObject->GetComponent<Vornek::DamageManager>())
            zone->ApplyDamage(damage, transform()->eulerAngles(), transform()->position(), transform(), true, false);
    vk::Object::Destroy(gameObject());
}
