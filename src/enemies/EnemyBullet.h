#pragma once
// EnemyBullet: a plain physical bullet. Flies along its forward at MuzzleVelocity on its
// rigid body and is removed when something in `layerMask` is just ahead of it, or after
// LifeTime seconds. It deals no damage itself.
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"

namespace Vornek {

class EnemyBullet : public vk::Behaviour {
public:
    vk::Vec3 initialVelocity;
    float MuzzleVelocity = 200.f;  ///< Units per second.
    float LifeTime = 2.f;          ///< Seconds before it is removed.
    float Damage = 5.f;            ///< Designer setting; nothing reads it.
    vk::Ref<vk::Rigidbody> rig;    ///< The bullet's body; found on the bullet when not set.
    vk::LayerMask layerMask;       ///< What stops the bullet.
    vk::Ray ray;
    vk::RayHit hit;

    void Start() override;
    void OnFixedStep() override;
};

}  // namespace Vornek
