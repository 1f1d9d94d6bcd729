#pragma once
// DamageManager: the damage receiver on each hit-zone collider of an enemy soldier (head,
// body, legs). The player's weapons, the kit's blasts and the rocket call it; it passes the
// hit on to the soldier (the AIController on this object or its nearest parent) with its zone.
#include "enemies/AIController.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Vornek {

class DamageManager : public vk::Behaviour, public vk::DamageReceiver {
public:
    BodyParts bodyPart = BodyParts::None;  ///< Which zone this collider is.
    vk::Ref<vk::Transform> myTransform;
    vk::Ref<AIController> aiController;

    void OnEnable() override;

    /// One hit on this zone; `damage` and `isExplosion` are used (the soldier decides what a
    /// head hit does; a blast on the head zone counts as a body hit).
    void ApplyDamage(float damage, vk::Vec3 attackDir, vk::Vec3 attackerPos, vk::Transform* attacker,
                     bool isPlayer, bool isExplosion);
    /// The kit's form of a hit (weapons, blasts): the same as above.
    void ApplyDamage(float damage, vk::Vec3 attackDir, vk::Vec3 attackerPos, vk::Transform* attacker,
                     bool isPlayer, bool isExplosion, bool isHead) override;
};

}  // namespace Vornek
