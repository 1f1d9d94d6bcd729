#pragma once
// ZoneDamageManager: the kit's damage form on a ship enemy's hit zone. The player's weapons
// and blasts call it; it scales the damage and hands it to the HitPoint on the same object.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Rigidbody;
}
class HitPoint;

class ZoneDamageManager : public vk::Behaviour, public vk::DamageReceiver {
public:
    float damageMultiplier = 1.f;
    float damageForce = 2.75f;
    std::shared_ptr<vk::AudioClip> headShot;
    bool headShotState = false;
    vk::Ref<vk::Transform> myTransform;
    vk::Ref<vk::Rigidbody> thisRigidBody;
    vk::Ref<HitPoint> hitPoint;

    void OnEnable() override;
    void ApplyDamage(float damage, vk::Vec3 attackDir, vk::Vec3 attackerPos, vk::Transform* attacker, bool isPlayer,
                     bool isExplosion, bool isHead) override;
};
