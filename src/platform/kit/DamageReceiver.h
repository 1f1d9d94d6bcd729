#pragma once
// The kit's damage form: whatever a shot, a blast or a melee blow can hurt implements
// DamageReceiver (enemy hit zones, explosive objects). Weapons and explosions find the
// receiver of a struck collider with FindDamageReceiver and call ApplyDamage once per hit.
#include "platform/object/Math.h"

namespace vk {

class Entity;
class Transform;

class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    /// One hit. `damage` in hit points; `attackDir` unit direction the attack travels;
    /// `attackerPos` world position it came from; `attacker` the attacker's transform (may be
    /// nullptr); `isPlayer` the player dealt it; `isExplosion` a blast; `isHead` the struck
    /// collider is tagged "Head" or "EnemyHead".
    virtual void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                             bool isExplosion, bool isHead) = 0;
};

/// The receiver for a struck object: the first enabled behaviour implementing DamageReceiver
/// on the object, else on the nearest parent that has one; nullptr when there is none.
DamageReceiver* FindDamageReceiver(const Entity* struck);

/// True for the tags a head hit zone carries ("Head", "EnemyHead").
bool IsHeadTag(const Entity* struck);

}  // namespace vk
