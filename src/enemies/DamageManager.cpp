#include "enemies/DamageManager.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(DamageManager, FIELD(bodyPart), FIELD(myTransform), FIELD(aiController));

void DamageManager::OnEnable() {
    myTransform = transform();
    aiController = GetComponentInParent<AIController>();
}

void DamageManager::ApplyDamage(float damage, vk::Vec3, vk::Vec3, vk::Transform*, bool, bool) {
    if (aiController) aiController->OnHit(damage, bodyPart);
}

void DamageManager::ApplyDamage(float damage, vk::Vec3 attackDir, vk::Vec3 attackerPos, vk::Transform* attacker,
                                bool isPlayer, bool isExplosion, bool) {
    ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion);
}

}  // namespace Vornek
