/*
 * Moves the bullet through its own transform, once in Start and then every Update, while the
 * contact handler deals the damage.
 */
#include "enemies/bulletNormal.h"

#include "platform/kit/FPSPlayer.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(bulletNormal,
    FIELD(LifeTime), FIELD(Damage), FIELD(speed), FIELD(target), FIELD(homingTrackingSpeed), FIELD(targetRotation),
    FIELD(fpsPlayer), METHOD(Move));

void bulletNormal::Start() {
    Move();
    vk::Object::Destroy(entity(), LifeTime);
}

void bulletNormal::Update() { Move(); }

void bulletNormal::Move() {
    // Scaling by frame time keeps the speed independent of frame rate: 100 units per second over a
    // 0.02 s frame is 2 units.
    transform()->SetPosition(transform()->position() + transform()->forward() * (speed * vk::Time::deltaTime));
}

void bulletNormal::OnContactBegan(const vk::Collision& c) {
    if (c.entity && c.entity->CompareTag("Player"))
        if (auto* p = c.entity->GetComponent<vk::FPSPlayer>()) {
            fpsPlayer = p;
            p->ApplyDamage(Damage, nullptr, false);
        }
    // Contact only deactivates the entity; its destruction is requested in Start.
    entity()->SetActive(false);
}
