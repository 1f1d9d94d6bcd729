#pragma once
// HitPoint: one zone of a ship enemy. A body zone ("Head" or another tag) passes the damage it
// takes on to its enemy; the detector zone (a sphere trigger) tells its enemy when the player
// walks in, and, once the enemy is alerted, alerts each unalerted comrade whose zone it meets.
// Found by the enemy's children; its parent ShipEnemy is looked up when it is created.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Collider;
}
class ShipEnemy;

class HitPoint : public vk::Behaviour {
public:
    bool canDetectPlayer = false;
    bool canAllowAlert = false;  ///< While false, anything entering the zone sets canAlertOthers.
    bool canAlertOthers = false;
    vk::Ref<ShipEnemy> _Parent;
    float Damage = 25.f;         ///< Damage without a weapon value; the fixed damage of a "Head" zone.
    bool isBombDie = false;      ///< The zone ignores weapon damage.

    /// Arms the detector: its sphere trigger gets `radius` and is enabled exactly when `value`.
    void doDetect(float radius, bool value, bool alertOthers);
    void alertOthers(bool value) { canAlertOthers = value; }
    /// A hit with the zone's own Damage.
    void ApplyDamage(bool isGrenade);
    /// A hit with a weapon's damage (a "Head" zone deals its fixed Damage instead).
    void ApplyDamage(float _weaponDamage, bool isGrenade);

    void OnCreate() override;
    void OnTriggerEntered(vk::Collider* other) override;
};
