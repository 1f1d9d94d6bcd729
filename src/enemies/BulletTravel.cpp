#include "enemies/BulletTravel.h"

#include <algorithm>

#include "enemies/ActionCamera.h"
#include "enemies/DamageManager.h"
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
    vk::Transform* t = transform();
    float step = BulletSpeed * vk::Time::deltaTime;
    if (homing_ && !isLastPartActive) {
        if (target) targetPoint_ = target->position();
        // Arrives on the zone rather than past it: a step longer than the zone is wide would
        // jump over it between two physics steps.
        float left = vk::Vec3::Distance(t->position(), targetPoint_);
        if (left > 0.001f) t->LookAt(targetPoint_);
        step = std::min(step, left);
        if (!target && left <= step) {
            // The player's own shot felled the soldier while the bullet was on its way.
            t->SetPosition(targetPoint_);
            Arrive(nullptr);
            return;
        }
    }
    t->SetPosition(t->position() + t->forward() * step);
}

void BulletTravel::SetTarget(vk::Transform* zone) {
    target = zone;
    homing_ = zone != nullptr;
    if (zone) targetPoint_ = zone->position();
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
        Arrive(struck);
        return;
    }
    // The enemies' bodies and detectors, and the player who fired, are flown through.
    if (struck->CompareTag("NPC") || struck->CompareTag("Player")) return;
    vk::Log::Info("KILLCAM: the bullet struck " + struck->name + ": a miss");
    Miss();
}

void BulletTravel::Arrive(vk::Entity* struck) {
    BulletSpeed = 0.f;
    vk::Transform* at = struck ? struck->transform() : transform();
    if (enemyInBubble) {
        vk::Entity* fx = vk::Spawn(enemyInBubble.get(), at->position() + vk::Vec3{0, 2, 0}, at->rotation());
        if (acamera) acamera->bubbleEnemy = fx;
        if (fx) vk::Object::Destroy(fx, 100.f);
    }
    HideBullet();
    isLastPartActive = true;
    vk::Object::Destroy(entity(), 5.f);
    if (!struck) {
        // nothing left to kill: the soldier already fell
    } else if (ShipEnemy* enemy = struck->GetComponentInParent<ShipEnemy>()) {
        enemy->getDamage(1000.f, struck->transform(), false);
        if (enemy->isLastEnemy && acamera && acamera->CanvasObj) acamera->CanvasObj->SetActive(true);
        vk::Object::Destroy(struck);
    } else if (auto* zone = struck->GetComponent<Vornek::DamageManager>()) {
        // A cover-path soldier dies through its hit zone (a head zone counts as a head hit);
        // its own death then removes it and leaves its body.
        zone->ApplyDamage(1000.f, transform()->forward(), transform()->position(), transform(), true, false);
    } else {
        vk::Object::Destroy(struck);
    }
    if (acamera) acamera->SequenceEnded(true);
    CallLater("HideCam", 4.f);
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
