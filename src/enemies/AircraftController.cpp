/*
 * Flies one aircraft as a state machine that advances one step a frame: None, RunWay, Fly, Attack,
 * Land and back to None. Attack copies the weapon from the flight record, works out the target and
 * starts the routine for a jet or a helicopter; both run through the same loop and differ only in
 * their step method. Speed, airbases and soldier count are read from the shared record during the
 * flight, while the target position and heading are fixed at its start. Arrival is tested by exact
 * equality of positions, which works because the movement helper sets the target itself on the
 * last step.
 */
#include "enemies/AircraftController.h"

#include <cstdio>

#include "core/SoundController.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/SpawnHidden.h"
#include "enemies/WavesManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Vornek {

using vk::Quat;
using vk::Time;
using vk::Transform;
using vk::Vec3;

VORNEK_REFLECT(AircraftController,
    FIELD(type), FIELD(aircraftWeapon), FIELD(audioSource), FIELD(currentState), FIELD(wing), FIELD(bombDropPoint),
    FIELD(landRotation), FIELD(targetPosition), FIELD(targetRotation), FIELD(waitTime), FIELD(currentWaitTime),
    FIELD(currentSoldier), FIELD(isDone), FIELD(enemy), FIELD(aiController), FIELD(commandoRope), FIELD(scaleLimit),
    FIELD(ropeDropPickSpeed), FIELD(hitMask), FIELD(hitDistance), FIELD(isHit), FIELD(encounter), FIELD(aimOffset),
    METHOD(Attack), METHOD(SetTarget), METHOD(WingsRotation), METHOD(BomberController), METHOD(SoldierController));

namespace {

void PlaySound(SoundController::SoundType type) {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(type);
}

// Moves `t` toward `target` by linear interpolation with `factor`, landing exactly on the
// target once the factor reaches 1 (a factor that is not a number lands there too).
void LerpTo(Transform* t, Vec3 target, float factor) {
    // Assigning the target directly avoids the rounding of the interpolation below, which could
    // leave the aircraft a hair away and the callers' equality tests false.
    if (!(factor < 1.f)) {
        t->SetPosition(target);
        return;
    }
    Vec3 p = t->position();
    t->SetPosition(p + (target - p) * std::max(factor, 0.f));
}

// The factor that covers `unitsPerSecond` this frame: frame time ÷ remaining distance × speed.
float SpeedFactor(const Transform* t, Vec3 target, float unitsPerSecond) {
    // With 100 units left, a speed of 20 and a frame of 0.02 s the factor is 0.02 / 100 * 20 =
    // 0.004, which is 0.4 units, the same step at any distance. At distance 0 the result is 1,
    // which avoids the division and counts as arrived.
    float d = Vec3::Distance(t->position(), target);
    return d > 0.f ? Time::deltaTime / d * unitsPerSecond : 1.f;
}

// The factor is a share of the turn still left, not an angle, so the turn slows down as it nears
// the target rotation.
void TurnTo(Transform* t, Quat target, float factor) {
    t->SetRotation(Quat::Slerp(t->rotation(), target, factor));
}

}  // namespace

void AircraftController::Start() {
    audioSource = GetComponent<vk::AudioSource>();
    if (audioSource)
        if (SoundController* s = SoundController::Instance()) audioSource->volume = s->musicVolume;
}

void AircraftController::Attack() {
    if (!myData) return;
    aircraftWeapon = myData->weapon;
    SetTarget();
    if (aircraftWeapon == AircraftWeapons::Soldiers) StartRoutine("SoldierController", SoldierController());
    else if (aircraftWeapon == AircraftWeapons::BOMBER) StartRoutine("BomberController", BomberController());
}

// Puts the flight point at the airbase's height above the target: a base at (0, 50, 0) and a
// target at (100, 2, 30) give (100, 50, 30). The heading still uses the real height difference, so
// the nose points down toward the target. If the record, target or start airbase is missing, the
// previous values stay.
void AircraftController::SetTarget() {
    if (!myData || !myData->AttackObj || !myData->CurrentAirbase) return;
    Vec3 target = myData->AttackObj->position() + aimOffset, base = myData->CurrentAirbase->position();
    targetPosition = {target.x, base.y, target.z};
    targetRotation = Quat::LookAlong((target - base).normalized());
}

// Probes along the aircraft's own down axis, not the world's, so a tilted aircraft probes at a
// slant. Trigger volumes don't count as ground.
bool AircraftController::RayCastHit() {
    ray = vk::Ray(transform()->position(), -transform()->up());
    return vk::Physics::Raycast(ray, hit, hitDistance, hitMask, vk::TriggerQuery::Ignore);
}

void AircraftController::WingsRotation() {
    for (Wings& w : wing)
        if (w.wingTransform) w.wingTransform->Rotate(w.rotation * Time::deltaTime, vk::Space::Local);
}

// Leaves the aircraft ready for its next flight: None is the state a flight starts from, and the
// inactive entity is what AircraftCR looks for when it picks an idle one.
void AircraftController::Park() {
    currentState = HeliState::None;
    if (AircraftCR* air = AircraftCR::Instance()) transform()->SetParent(air->transform(), true);
    entity()->SetActive(false);  // ends the flight routine
}

// Both flights: one step a frame until the aircraft is parked (state None) or put away.
vk::Routine AircraftController::RunSteps(void (AircraftController::*step)()) {
    for (;;) {
        (this->*step)();
        // Park deactivates the entity inside the step, so this check ends the routine in the same
        // frame.
        if (!entity()->activeInHierarchy()) co_return;
        co_await vk::NextFrame();
        // Tested only after a step, because a flight also begins in None; a test at the top of the
        // loop would end it before the first step moved it to RunWay.
        if (currentState == HeliState::None) co_return;
    }
}

// ---- the jet ------------------------------------------------------------------------------------

vk::Routine AircraftController::BomberController() { return RunSteps(&AircraftController::BomberStep); }

void AircraftController::BomberStep() {
    Transform* t = transform();
    switch (currentState) {
    case HeliState::None:
        currentState = HeliState::RunWay;
        break;
    case HeliState::RunWay:
        if (myData && myData->CurrentAirbase) t->SetPosition(myData->CurrentAirbase->position());
        currentState = HeliState::Fly;
        break;
    // The turn factor grows with speed, so a faster jet also swings round to its heading sooner.
    case HeliState::Fly: {
        WingsRotation();
        float speed = myData ? myData->Speed : 0.f;
        LerpTo(t, targetPosition, SpeedFactor(t, targetPosition, speed));
        TurnTo(t, targetRotation, Time::deltaTime * speed * 0.5f);
        if (t->position() == targetPosition) currentState = HeliState::Attack;
        break;
    }
    // Lasts a single step, so one run releases at most one bomb. A missing template or drop point
    // skips the bomb, but the jet still goes on to Land.
    case HeliState::Attack: {
        PlaySound(SoundController::SoundType::RocketFire);
        if (myData && myData->Bomb && bombDropPoint) {
            vk::Entity* bomb = vk::Spawn(myData->Bomb.get(), bombDropPoint->position(), bombDropPoint->localRotation());
            if (bomb)
                if (auto* rb = bomb->GetComponent<vk::Rigidbody>())
                    rb->AddForce(bomb->transform()->forward() * 15.f, vk::ForceKind::VelocityChange);
        }
        // The heading home is taken once, from the release point, and Land then turns toward it
        // gradually.
        if (myData && myData->NextAirbase)
            landRotation = Quat::LookAlong(myData->NextAirbase->position() - t->position());
        currentState = HeliState::Land;
        break;
    }
    case HeliState::Land: {
        WingsRotation();
        if (!myData || !myData->NextAirbase) break;
        Vec3 end = myData->NextAirbase->position();
        LerpTo(t, end, SpeedFactor(t, end, myData->Speed));
        TurnTo(t, landRotation, Time::deltaTime);
        if (t->position() == end) Park();
        break;
    }
    }
}

// ---- the helicopter -------------------------------------------------------------------------------

vk::Routine AircraftController::SoldierController() { return RunSteps(&AircraftController::SoldierStep); }

void AircraftController::SoldierStep() {
    Transform* t = transform();
    const float speed = myData ? myData->Speed : 0.f;
    switch (currentState) {
    case HeliState::None:
        currentState = HeliState::RunWay;
        break;
    case HeliState::RunWay:
        if (myData && myData->CurrentAirbase) t->SetPosition(myData->CurrentAirbase->position());
        currentState = HeliState::Fly;
        break;
    case HeliState::Fly: {
        WingsRotation();
        float d = Vec3::Distance(t->position(), targetPosition);
        // Beyond 6 units it covers a share of the remaining distance, so it slows as it nears:
        // with a 0.02 s frame the factor is 0.04, which is 2.4 units at 60 left but 0.4 at 10.
        // Such easing alone would never quite arrive, so the last 6 units are flown at a steady
        // half speed.
        LerpTo(t, targetPosition, d > 6.f ? 2.f * Time::deltaTime : SpeedFactor(t, targetPosition, speed * 0.5f));
        TurnTo(t, targetRotation, Time::deltaTime * speed * 0.5f);
        if (t->position() == targetPosition) {
            // The first wait runs from arrival above the target, so the time spent sinking counts
            // toward it.
            currentWaitTime = Time::time + waitTime;
            currentState = HeliState::Attack;
        }
        break;
    }
    case HeliState::Attack:
        WingsRotation();
        // The rope grows by a fixed amount per frame, not per second: from 0 to 4 at 0.1 takes
        // about 40 frames.
        if (commandoRope && commandoRope->localScale().y < scaleLimit) commandoRope->SetLocalScale(commandoRope->localScale() + vk::Vec3{0.f, ropeDropPickSpeed, 0.f});
        // Sinks toward the target at a tenth of the flight speed until the probe finds ground.
        // isHit then stays set, so the helicopter stops moving and hovers while the soldiers drop.
        if (!isHit) {
            isHit = RayCastHit();
            if (myData && myData->AttackObj) {
                Vec3 target = myData->AttackObj->position();
                LerpTo(t, target, SpeedFactor(t, target, speed / 10.f));
                TurnTo(t, myData->AttackObj->rotation(), Time::deltaTime * speed / 20.f);
            }
        }
        if (isHit) {
            if (Time::time > currentWaitTime && !isDone) {
                DropSoldier();
                currentWaitTime = Time::time + waitTime;
                // Counts the attempt even if no soldier could be made, so a failed spawn can't
                // keep the helicopter hovering. With a maxSoldier of 3 and a waitTime of 2, drops
                // come about 2 seconds apart and it leaves about 2 seconds after the third.
                currentSoldier += 1;
                if (myData && currentSoldier >= myData->maxSoldier) isDone = true;
            }
            if (isDone && Time::time > currentWaitTime) {
                // These must be cleared here because the same helicopter flies again; a leftover
                // isHit would skip the descent next time.
                currentSoldier = 0;
                isDone = false;
                isHit = false;
                if (myData && myData->NextAirbase)
                    landRotation = Quat::LookAlong(myData->NextAirbase->position() - t->position());
                currentState = HeliState::Land;
            }
        }
        break;
    case HeliState::Land: {
        // The rope is wound in while the helicopter is already flying off, at a third of its
        // speed.
        if (commandoRope && commandoRope->localScale().y > 0.f) commandoRope->SetLocalScale(commandoRope->localScale() - vk::Vec3{0.f, ropeDropPickSpeed, 0.f});
        WingsRotation();
        if (!myData || !myData->NextAirbase) break;
        Vec3 end = myData->NextAirbase->position();
        LerpTo(t, end, SpeedFactor(t, end, speed / 3.f));
        TurnTo(t, landRotation, Time::deltaTime);
        if (t->position() == end) Park();
        break;
    }
    }
}

void AircraftController::DropSoldier() {
    if (!myData || !myData->soldierTemplate) return;
    Transform* at = commandoRope ? commandoRope.get() : transform();
    enemy = SpawnHidden(myData->soldierTemplate.get(), at->position(), at->rotation());
    if (!enemy) return;
    aiController = enemy->GetComponent<AIController>();
    if (!aiController) return;
    aiController->enemyType = AIController::Type::Commando;
    // Type and encounter are set while the copy is still hidden, so they are in place before
    // activation lets the soldier run.
    if (encounter) encounter->JoinEncounter(aiController.get());
    enemy->SetActive(true);
    char name[24];
    // SoldierStep raises currentSoldier after this call, so the names of a flight start at
    // Commando00.
    std::snprintf(name, sizeof name, "Commando%02d", currentSoldier);
    enemy->name = name;
    vk::World::Current().Trace("commando_dropped", vk::Value::Object({{"name", enemy->name}}));
}

}  // namespace Vornek
