/*
 * Runs the gunner on game-time stamps, where -1 in a stamp means nothing is pending. Each Update
 * first settles what earlier shots left behind (flash off, damage landing), then follows the hover
 * and decides whether a new shot is due. Shoot only casts the ray and sets stamps; a later Update
 * applies the damage. The helicopter's state comes from the AircraftController on the same object.
 */
#include "enemies/DoorGunner.h"

#include "core/GameController.h"
#include "enemies/AircraftController.h"
#include "enemies/WavesManager.h"
#include "player/InputControl.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Vornek {

VORNEK_REFLECT(DoorGunner,
    FIELD(damage, AtLeast(0)), FIELD(firstShotSeconds, AtLeast(0)), FIELD(fireRate, Above(0)), FIELD(shots, AtLeast(0)), FIELD(spread, AtLeast(0)),
    FIELD(range, AtLeast(0)), FIELD(hitDelay, AtLeast(0)), FIELD(flashSeconds, AtLeast(0)), FIELD(muzzle),
    FIELD(muzzleFlash), FIELD(hitLayers), METHOD(Shoot));

void DoorGunner::OnEnable() {
    // Drops whatever was pending, so a flash or hit left from before a disable cannot go off in
    // the first Update afterwards.
    hoverSince_ = -1;
    flashUntil_ = -1;
    hitAt_ = -1;
    if (muzzleFlash) muzzleFlash->SetActive(false);
}

bool DoorGunner::Hovering() const {
    const AircraftController* heli = GetComponent<AircraftController>();
    return heli && heli->currentState == HeliState::Attack && heli->isHit;
}

bool DoorGunner::PlayerAtTheDrop() const {
    const AircraftController* heli = GetComponent<AircraftController>();
    return heli && heli->encounter && heli->encounter->PlayerAtThisCover();
}

void DoorGunner::Update() {
    const double now = vk::Time::timeAsDouble;
    if (flashUntil_ >= 0 && now >= flashUntil_) {
        flashUntil_ = -1;
        if (muzzleFlash) muzzleFlash->SetActive(false);
    }
    GameController* gc = GameController::Instance();
    // Runs before the hover check, so a shot already on its way lands even if the hover has ended.
    // There is one slot for a pending hit, so hitDelay has to stay below fireRate (0.3 against 1.5
    // by default), and `damage` is read at landing, not at firing.
    if (hitAt_ >= 0 && now >= hitAt_) {
        hitAt_ = -1;
        if (gc && gc->fpsPlayer) gc->fpsPlayer->ApplyDamage(damage, transform(), false);
    }
    if (!Hovering()) {
        hoverSince_ = -1;
        return;
    }
    // The first frame of a hover restarts the shot count and the timer. With the defaults, shots
    // fall due about 1, 2.5 and 4 seconds in, and then the limit of 3 stops them.
    if (hoverSince_ < 0) {
        hoverSince_ = now;
        nextShotAt_ = now + firstShotSeconds;
        shotsFired_ = 0;
    }
    // While the player is elsewhere no shot is used up and nextShotAt_ stays in the past, so the
    // gunner fires in the first frame the player is at the drop.
    if (damage > 0.f && now >= nextShotAt_ && PlayerAtTheDrop() && (shots == 0 || shotsFired_ < shots)) {
        nextShotAt_ = now + fireRate;
        shotsFired_ += 1;
        Shoot();
    }
}

void DoorGunner::Shoot() {
    GameController* gc = GameController::Instance();
    vk::Transform* head = gc ? gc->playerHead.get() : nullptr;
    if (!head) return;
    const vk::Vec3 from = muzzle ? muzzle->position() : transform()->position();
    const vk::Vec3 aim = head->position() + vk::Random::PointInSphere() * spread;
    // Measured to the scattered aim point, not the head. Returning here shows no flash, yet Update
    // has already counted the shot.
    if (vk::Vec3::Distance(from, aim) > range) return;
    if (muzzleFlash) muzzleFlash->SetActive(true);
    flashUntil_ = vk::Time::timeAsDouble + flashSeconds;
    vk::RayHit hit;
    const bool struck = vk::Physics::Raycast(vk::Ray(from, (aim - from).normalized()), hit, range, hitLayers,
                                             vk::TriggerQuery::Ignore) && hit.collider;
    // A player ducked in cover keeps below the door's line: the shot goes into the cover. (From
    // the height of a hover the ray itself would still find a crouched head over a low wall.)
    const bool ducked = gc->inputControl && gc->inputControl->IsCrouch();
    const bool atPlayer = struck && !ducked && hit.collider->CompareTag("Player");
    if (atPlayer) hitAt_ = vk::Time::timeAsDouble + hitDelay;
    if (vk::World::Current().Tracing())
        vk::World::Current().Trace("door_gun_fired", vk::Value::Object({{"name", entity()->name},
                                                                        {"at_player", atPlayer},
                                                                        {"hit", struck ? hit.collider->entity()->name : std::string()}}));
}

}  // namespace Vornek
