#pragma once
// SprayCollisionHandler: on the player's knockout spray. Each spray particle that strikes a
// collider on the "Enemy" layer starts its own DamagePlayer routine, which kills that ship
// enemy 1.5 s later (later routines find it dead and do nothing).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class ParticleSystem;
}

class SprayCollisionHandler : public vk::Behaviour {
public:
    vk::Ref<vk::ParticleSystem> sprayParticles;

    /// Despite its name it damages the enemy: waits 1.5 s (game time), then deals 1000.
    vk::Routine DamagePlayer(vk::Ref<vk::Entity> enemy);

    void OnParticleHit(vk::Entity* other) override;
};
