#include "enemies/DamageManager.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(DamageManager, FIELD(bodyPart), FIELD(myTransform), FIELD(aiController));

void DamageManager::OnEnable() {
    myTransform = transform();
    aiController = GetComponentInParent<AIController>();
}

void DamageManager::ApplyDamage(float damage, vk::Vec3, vk::Vec3, vk::Transform*, bool, bool isExplosion) {
    if (!aiController) return;
    // A blast (a bomb, a rocket, a grenade) that reaches the head zone is no aimed head-shot:
    // it hurts as a body hit and pays no head-hit reward.
    BodyParts part = isExplosion && bodyPart == BodyParts::Head ? BodyParts::Body : bodyPart;
    aiController->OnHit(damage, part);
}

void DamageManager::ApplyDamage(float damage, vk::Vec3 attackDir, vk::Vec3 attackerPos, vk::Transform* attacker,
                                bool isPlayer, bool isExplosion, bool) {
    ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion);
}

}  // namespace Vornek
