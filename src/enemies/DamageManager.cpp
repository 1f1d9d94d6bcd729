#include "enemies/DamageManager.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(DamageManager, FIELD(bodyPart), FIELD(myTransform), FIELD(aiController));

void DamageManager::OnEnable() {
    myTransform = transform();
    aiController = GetComponentInParent<AIController>();
}

void DamageManager::ApplyDamage(float damage, vk::Vector3, vk::Vector3, vk::Transform*, bool, bool) {
    if (aiController) aiController->OnHit(damage, bodyPart);
}

void DamageManager::ApplyDamage(float damage, vk::Vector3 attackDir, vk::Vector3 attackerPos, vk::Transform* attacker,
                                bool isPlayer, bool isExplosion, bool) {
    ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion);
}

}  // namespace Vornek
