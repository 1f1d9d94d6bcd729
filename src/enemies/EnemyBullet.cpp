/*
 * Sets the velocity once and leaves the flight to the rigid body, while a ray of 0.5 units in each
 * fixed step looks for something that stops the bullet.
 */
#include "enemies/EnemyBullet.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(EnemyBullet,
    FIELD(initialVelocity), FIELD(MuzzleVelocity), FIELD(LifeTime), FIELD(Damage), FIELD(rig), FIELD(layerMask));

void EnemyBullet::Start() {
    initialVelocity = transform()->forward() * MuzzleVelocity;
    if (!rig) rig = GetComponent<vk::Rigidbody>();
    // Scheduled before the body check, so a bullet without a rigid body is removed too. At the
    // default 200 units per second, 2 seconds allow about 400 units of flight.
    vk::Object::Destroy(entity(), LifeTime);
    if (!rig) return;
    rig->mass = 1.f;
    rig->drag = 0.f;
    rig->angularDrag = 0.f;
    rig->SetVelocity(initialVelocity);
    transform()->SetRotation(vk::Quat::LookAlong(initialVelocity));
}

void EnemyBullet::OnFixedStep() {
    ray = vk::Ray(transform()->position(), transform()->forward());
    if (vk::Physics::Raycast(ray, hit, 0.5f, layerMask)) vk::Object::Destroy(entity());
}

}  // namespace Vornek
