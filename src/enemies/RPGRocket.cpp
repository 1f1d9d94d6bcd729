/*
 * Drives a rocket forward and ends it with a single strike. The fixed step sets its speed and
 * looks ahead with a ray, while the physics contact callback catches what the ray did not. Both
 * lead into Strike, where struck_ lets the first caller through and turns later ones away.
 */
#include "enemies/RPGRocket.h"

#include <algorithm>

#include "enemies/DamageManager.h"
#include "platform/kit/ExplosiveObject.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(RPGRocket, FIELD(Lifetime), FIELD(Speed), FIELD(SpeedMax), FIELD(SpeedMult), FIELD(damage),
               FIELD(hitEffect), FIELD(targetTag));

void RPGRocket::Start() { vk::Object::Destroy(entity(), float(Lifetime)); }

void RPGRocket::OnFixedStep() {
    auto* rb = GetComponent<vk::Rigidbody>();
    if (!rb || struck_) return;
    // The cap is tested before the gain is added, so the last gain may pass it: 79.9 with a cap of
    // 80, a SpeedMult of 10 and a 0.02 s step gives 80.1, and Speed then stays there.
    if (Speed < SpeedMax) Speed += SpeedMult * vk::Time::fixedDeltaTime;
    rb->SetVelocity(transform()->forward() * Speed);
    // Ahead: from the middle past the nose by the next step's travel (the nose is half the
    // body's length ahead; the body's own colliders are skipped).
    vk::Transform* t = transform();
    float nose = 0.f;
    for (vk::Collider* own : entity()->GetComponentsInChildren<vk::Collider>()) {
        // The half diagonal is at least the half length, so the ray reaches past the nose at any
        // angle.
        nose = std::max(nose, own->bounds().extents.length());
    }
    float reach = nose + Speed * vk::Time::fixedDeltaTime;
    for (const vk::RayHit& h : vk::Physics::RaycastAll(t->position(), t->forward(), reach, vk::Physics::DefaultRayLayers,
                                                       vk::TriggerQuery::Ignore)) {
        vk::Collider* c = h.collider.get();
        if (!c || c->entity() == entity() || c->transform()->IsChildOf(t)) continue;
        // Pulled back 0.05 units so that the effect and the blast start in front of the surface.
        Strike(c->entity(), h.point - t->forward() * 0.05f);
        return;
    }
}

void RPGRocket::OnContactBegan(const vk::Collision& c) { Strike(c.entity, transform()->position()); }

void RPGRocket::Strike(vk::Entity* struck, vk::Vec3 at) {
    if (struck_) return;
    struck_ = true;
    transform()->SetPosition(at);
    if (hitEffect)
        if (vk::Entity* fx = vk::Spawn(hitEffect.get(), at, vk::Quat::identity())) vk::Object::Destroy(fx, 3.f);
    // Its blow counts as a blast: a head zone struck by it pays no head-shot.
    if (struck)
        if (auto* zone = struck->GetComponent<Vornek::DamageManager>())
            zone->ApplyDamage(damage, transform()->EulerDegrees(), at, transform(), true, true);
    if (auto* charge = GetComponent<vk::ExplosiveObject>()) charge->Detonate();
    vk::Object::Destroy(entity());
}
