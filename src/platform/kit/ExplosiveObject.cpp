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
        float share = -1.f;  // worked out once, when first needed
        auto exposed = [&] { return share < 0.f ? (share = ExposedShare(*c, centre)) : share; };
        FPSPlayer* p = go->GetComponentInParent<FPSPlayer>();
        if (p) {
            // The player's cover holds: what a wall hides takes none of the damage.
            if (players.insert(p).second && exposed() > 0.f)
                p->ApplyDamage(explosionDamage * falloff * playerDamageFactor * share, transform());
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

float ExplosiveObject::ExposedShare(const Collider& target, Vec3 centre) const {
    // Looked at from the target toward the centre, so a centre that ended up just inside a
    // wall (a rocket at its contact) still has that wall in between.
    const Bounds b = target.bounds();
    const float nearTop = std::min(0.25f, b.extents.y);
    const Vec3 points[2] = {b.center, {b.center.x, b.max().y - nearTop, b.center.z}};
    const Transform* self = transform();
    int seen = 0;
    for (Vec3 from : points) {
        Vec3 d = centre - from;
        float dist = d.length();
        bool hidden = false;
        if (dist > 1e-3f)
            for (const RayHit& h : Physics::RaycastAll(from, d, dist, coverLayers, TriggerQuery::Ignore)) {
                // The surface the blast sits on (the ground under a bomb, the wall a rocket struck
                // face-on from this side) does not hide what is in front of it.
                if (h.distance > dist - 0.25f) continue;
                const Collider* wall = h.collider.get();
                if (!wall) continue;
                const Transform* t = wall->transform();
                if (t == self || t->IsChildOf(self) || t == target.transform()) continue;
                if (const Rigidbody* rb = wall->attachedRigidbody(); rb && !rb->kinematic) continue;
                hidden = true;
                break;
            }
        seen += !hidden;
    }
    return 0.5f * float(seen);
}

VORNEK_REFLECT(ExplosiveObject,
    FIELD(hitPoints), FIELD(explosionRadius), FIELD(explosionDamage), FIELD(explosionForce), FIELD(upwardsModifier),
    FIELD(fuseTime), FIELD(explodeOnContact), FIELD(thrownByPlayer), FIELD(playerDamageFactor), FIELD(coverLayers),
    FIELD(explosionEffect),
    FIELD(effectSeconds), FIELD(explosionSound), METHOD(Detonate), METHOD(Fuse));

}  // namespace vk
