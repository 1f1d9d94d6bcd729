/*
 * Receives a hit through the kit's interface and forwards it to the HitPoint looked up at each
 * enable.
 */
#include "player/ZoneDamageManager.h"

#include "enemies/HitPoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(ZoneDamageManager,
    FIELD(damageMultiplier), FIELD(damageForce), FIELD(headShot), FIELD(headShotState), FIELD(myTransform),
    FIELD(thisRigidBody), FIELD(hitPoint));

void ZoneDamageManager::OnEnable() {
    headShotState = false;
    myTransform = transform();
    thisRigidBody = GetComponent<vk::Rigidbody>();
    hitPoint = GetComponent<HitPoint>();
}

void ZoneDamageManager::ApplyDamage(float damage, vk::Vec3, vk::Vec3, vk::Transform*, bool, bool isExplosion, bool) {
    // Direction, attacker and head flag are dropped. A multiplier of 2 turns 10 damage into 20.
    if (hitPoint) hitPoint->ApplyDamage(damageMultiplier * damage, isExplosion);
}
