/*
 * Forwards hits on a zone to the ShipEnemy found above it, and turns trigger entries into alerts.
 * An alert spreads from zone to zone: the zone that is entered reads the other's HitPoint to reach
 * that comrade.
 */
#include "enemies/HitPoint.h"

#include "enemies/ShipEnemy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(HitPoint,
    FIELD(canDetectPlayer), FIELD(canAllowAlert), FIELD(canAlertOthers), FIELD(_Parent), FIELD(Damage),
    FIELD(isBombDie),
    METHOD(alertOthers));

void HitPoint::OnCreate() { _Parent = GetComponentInParent<ShipEnemy>(); }

void HitPoint::doDetect(float radius, bool value, bool alertOthers) {
    canDetectPlayer = value;
    canAllowAlert = alertOthers;
    if (auto* sphere = GetComponent<vk::SphereCollider>()) {
        sphere->radius = radius;
        sphere->SetEnabled(value);
    }
}

void HitPoint::ApplyDamage(bool isGrenade) {
    if (_Parent) _Parent->getDamage(Damage, transform(), isGrenade);
}

// With Damage 25 and a weapon value of 40, a "Head" zone passes on 25 and other zones 40.
// isBombDie blocks this form only, not the one without a weapon value.
void HitPoint::ApplyDamage(float _weaponDamage, bool isGrenade) {
    if (isBombDie) return;
    float damage = entity()->CompareTag("Head") ? Damage : _weaponDamage;
    if (_Parent) _Parent->getDamage(damage, transform(), isGrenade);
}

void HitPoint::OnTriggerEntered(vk::Collider* other) {
    if (!other) return;
    // Latches on whatever enters, even the player, because it comes before the tag checks.
    if (!canAllowAlert) canAlertOthers = true;
    if (canDetectPlayer && other->CompareTag("Player")) {
        if (_Parent) _Parent->AlertFrom("detector");
        return;
    }
    if (!_Parent || !_Parent->Alerted || !canAlertOthers || !other->CompareTag("NPC")) return;
    HitPoint* zone = other->GetComponent<HitPoint>();
    ShipEnemy* comrade = zone ? zone->_Parent.get() : nullptr;
    // Skipping this zone's own enemy and comrades already alerted keeps two enemies from alerting
    // each other again and again.
    if (comrade && comrade != _Parent.get() && !comrade->Alerted) comrade->AlertFrom("comrade");
}
