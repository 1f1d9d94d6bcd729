#include "enemies/BulletTravel.h"

#include "enemies/ActionCamera.h"
#include "enemies/ShipEnemy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(BulletTravel,
    FIELD(BulletPoints), FIELD(BulletSpeed), FIELD(Startingpoint), FIELD(Distance), FIELD(isLastPartActive),
    FIELD(enemyInBubble), FIELD(acamera), FIELD(fromDistance), FIELD(init), FIELD(regainCheck),
    METHOD(HideCam), METHOD(RegainItems), METHOD(Miss));

void BulletTravel::Start() {
    Startingpoint = transform()->position();
    acamera = vk::FindFirst<ActionCamera>();
}

void BulletTravel::Update() {
    transform()->SetPosition(transform()->position() + transform()->forward() * (BulletSpeed * vk::Time::deltaTime));
}

void BulletTravel::OnFixedStep() { Distance = vk::Vec3::Distance(transform()->position(), Startingpoint); }

void BulletTravel::OnAfterUpdate() {
    vk::RayHit ahead;
    if (vk::Physics::Raycast(transform()->position(), transform()->forward(), ahead, 250.f, vk::Physics::AllLayers) &&
        ahead.collider && (ahead.collider->CompareTag("EnemyHead") || ahead.collider->CompareTag("EnemyBody")))
        fromDistance = vk::Vec3::Distance(ahead.collider->transform()->position(), transform()->position());
}

// Hidden, not deactivated: the bullet's own delayed calls still have to run.
void BulletTravel::HideBullet() {
    for (auto* r : GetComponentsInChildren<vk::MeshRenderer>()) r->SetEnabled(false);
}

void BulletTravel::OnTriggerEntered(vk::Collider* other) {
    // One end per bullet: whatever it crosses after its end changes nothing.
    if (!other || isLastPartActive) return;
    vk::Entity* struck = other->entity();
    if (struck->CompareTag("EnemyBody") || struck->CompareTag("EnemyHead")) {
        BulletSpeed = 0.f;
        if (enemyInBubble) {
            vk::Entity* fx = vk::Spawn(enemyInBubble.get(), struck->transform()->position() + vk::Vec3{0, 2, 0},
                                       struck->transform()->rotation());
            if (acamera) acamera->bubbleEnemy = fx;
            if (fx) vk::Object::Destroy(fx, 100.f);
        }
        HideBullet();
        isLastPartActive = true;
        if (ShipEnemy* enemy = struck->GetComponentInParent<ShipEnemy>()) {
            enemy->getDamage(1000.f, struck->transform(), false);
            if (enemy->isLastEnemy && acamera && acamera->CanvasObj) acamera->CanvasObj->SetActive(true);
        }
        vk::Object::Destroy(entity(), 5.f);
        vk::Object::Destroy(struck);
        if (acamera) acamera->SequenceEnded(true);
        CallLater("HideCam", 4.f);
        return;
    }
    // The enemies' bodies and detectors, and the player who fired, are flown through.
    if (struck->CompareTag("NPC") || struck->CompareTag("Player")) return;
    vk::Log::Info("KILLCAM: the bullet struck " + struck->name + ": a miss");
    Miss();
}

void BulletTravel::Miss() {
    if (isLastPartActive) return;
    if (acamera && acamera->bubbleEnemy) vk::Object::Destroy(acamera->bubbleEnemy.get(), 100.f);
    HideBullet();
    isLastPartActive = true;
    vk::Object::Destroy(entity(), 5.f);
    if (acamera) acamera->SequenceEnded(false);
    CallLater("HideCam", 1.f);
}

void BulletTravel::HideCam() {
    if (!acamera) return;
    if (acamera->CanvasObj) acamera->CanvasObj->SetActive(true);
    if (acamera->Camera) acamera->Camera->SetActive(false);
}
