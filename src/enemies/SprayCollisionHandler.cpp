/*
 * Turns particle contacts into delayed hits: the contact handler filters by layer and hands the
 * entity to a routine, which checks its target again once the wait is over.
 */
#include "enemies/SprayCollisionHandler.h"

#include "enemies/ShipEnemy.h"
#include "platform/object/Layers.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(SprayCollisionHandler, FIELD(sprayParticles));

void SprayCollisionHandler::OnParticleHit(vk::Entity* other) {
    if (!other || other->layer != vk::Layers::LayerFromName("Enemy")) return;
    StartRoutine("DamagePlayer", DamagePlayer(other));
}

vk::Routine SprayCollisionHandler::DamagePlayer(vk::Ref<vk::Entity> enemy) {
    co_await vk::Seconds(1.5f);
    if (!enemy) co_return;
    ShipEnemy* ship = enemy->GetComponentInParent<ShipEnemy>();
    if (!ship || ship->Dead) co_return;
    ship->getDamage(1000.f, enemy->transform(), false);
    // Dead was false just before the hit, so only the routine that makes the kill writes the
    // trace.
    if (ship->Dead)
        vk::World::Current().Trace("takedown", vk::Value::Object({{"enemy", ship->entity()->name}, {"kind", "spray"}}));
}
