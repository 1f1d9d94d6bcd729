#pragma once
// ExplosiveObject: something that blows up — a barrel, a thrown grenade, a bomb. It takes
// damage as a DamageReceiver and detonates when its hit points are gone, when its fuse runs
// out (grenades), or on contact (bombs, rockets). The blast hurts every DamageReceiver and
// the player within `explosionRadius` (falling off linearly to the edge), pushes every
// loose body there, shows its effect, plays its sound at the spot and removes the object.
// Solid scenery shields the player: what a wall hides from the blast's centre takes nothing.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/kit/DamageReceiver.h"

namespace vk {

class Collider;

class ExplosiveObject : public Behaviour, public DamageReceiver {
public:
    float hitPoints = 10.f;            ///< Damage it takes before it detonates.
    float explosionRadius = 6.f;       ///< Units.
    float explosionDamage = 120.f;     ///< Hit points at the centre; 0 at the radius.
    float explosionForce = 600.f;      ///< Force of the push (see Rigidbody::AddBlastForce), at the centre.
    float upwardsModifier = 1.f;       ///< Throws bodies upward (units the blast point is lowered).
    /// > 0: detonates by itself this many seconds (game time) after it becomes active.
    float fuseTime = 0.f;
    bool explodeOnContact = false;     ///< Detonates at its first collision.
    /// The blast counts as the player's (a thrown grenade): receivers are told isPlayer.
    bool thrownByPlayer = false;
    float playerDamageFactor = 1.f;    ///< Share of the blast damage the player takes.
    /// Layers of the scenery that shields from the blast (static colliders only: loose bodies,
    /// soldiers and the player shield nobody).
    LayerMask coverLayers = LayerMask{1u << Layers::Default};
    Ref<Entity> explosionEffect;   ///< Copied at the blast point (removed after effectSeconds).
    float effectSeconds = 2.f;
    std::shared_ptr<AudioClip> explosionSound;

    /// Detonates now (once; later calls do nothing).
    void Detonate();
    bool detonated() const { return detonated_; }

    void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, bool isHead) override;

    void OnEnable() override;
    void OnContactBegan(const Collision& c) override;

    /// The fuse: waits fuseTime, then detonates.
    Routine Fuse();

    /// Share (0, ½ or 1) of `target` a blast at `centre` reaches: its middle and a point near
    /// its top are each in sight of the centre unless static scenery on coverLayers lies in
    /// between. So a player crouched behind a wall is hidden, one standing behind it half.
    float ExposedShare(const Collider& target, Vec3 centre) const;

private:
    bool detonated_ = false;
};

}  // namespace vk
