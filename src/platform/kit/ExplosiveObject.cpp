#include "platform/kit/ExplosiveObject.h"

#include <algorithm>
#include <set>

#include "platform/kit/FPSPlayer.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/TempAudioTimer.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

void ExplosiveObject::OnEnable() {
    if (fuseTime > 0.f && !detonated_) RestartRoutine("Fuse", Fuse());
}

Routine ExplosiveObject::Fuse() {
    co_await Seconds(fuseTime);
    Detonate();
}

void ExplosiveObject::OnContactBegan(const Collision&) {
    if (explodeOnContact) Detonate();
}

void ExplosiveObject::ApplyDamage(float damage, Vec3, Vec3, Transform*, bool, bool, bool) {
    if (detonated_ || !(damage > 0.f)) return;
    hitPoints -= damage;
    if (hitPoints <= 0.f) Detonate();
}

void ExplosiveObject::Detonate() {
    if (detonated_) return;
    detonated_ = true;  // first: a chain of blasts reaches this object again through its own receiver
    Vec3 centre = transform()->position();
    std::set<DamageReceiver*> hurt{this};
    std::set<FPSPlayer*> players;
    std::set<Rigidbody*> pushed;
    for (Collider* c : Physics::OverlapSphere(centre, explosionRadius, Physics::AllLayers, TriggerQuery::Ignore)) {
        Entity* go = c->entity();
        Bounds b = c->bounds();
        Vec3 lo = b.min(), hi = b.max();
        Vec3 closest{std::clamp(centre.x, lo.x, hi.x), std::clamp(centre.y, lo.y, hi.y), std::clamp(centre.z, lo.z, hi.z)};
        float falloff = std::clamp(1.f - Vec3::Distance(centre, closest) / explosionRadius, 0.f, 1.f);
        Vec3 dir = (c->transform()->position() - centre).normalized();
        if (FPSPlayer* p = go->GetComponentInParent<FPSPlayer>()) {
            if (players.insert(p).second) p->ApplyDamage(explosionDamage * falloff * playerDamageFactor, transform());
        } else if (DamageReceiver* r = FindDamageReceiver(go); r && hurt.insert(r).second) {
            r->ApplyDamage(explosionDamage * falloff, dir, centre, transform(), thrownByPlayer, true, IsHeadTag(go));
        }
        if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->kinematic && pushed.insert(rb).second)
            rb->AddBlastForce(explosionForce, centre, explosionRadius, upwardsModifier, ForceKind::Impulse);
    }
    if (explosionEffect) {
        if (Entity* fx = Spawn(explosionEffect.get(), centre, Quat::identity())) Object::Destroy(fx, effectSeconds);
    }
    KitAudio::PlayClipAt(explosionSound, centre);
    if (KitHooks::exploded) KitHooks::exploded(centre, explosionRadius);
    Object::Destroy(entity());
}

VORNEK_REFLECT(ExplosiveObject,
    FIELD(hitPoints), FIELD(explosionRadius), FIELD(explosionDamage), FIELD(explosionForce), FIELD(upwardsModifier),
    FIELD(fuseTime), FIELD(explodeOnContact), FIELD(thrownByPlayer), FIELD(playerDamageFactor), FIELD(explosionEffect),
    FIELD(effectSeconds), FIELD(explosionSound), METHOD(Detonate), METHOD(Fuse));

}  // namespace vk
