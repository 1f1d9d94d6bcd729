/*
 * Builds a pool of hidden aircraft once and then reuses it: a request looks for a parked aircraft
 * of the wanted type, fills the single shared flight record and passes the aircraft to the launch
 * step. An aircraft counts as idle while its entity is inactive, so activation at launch takes it
 * out of the pool and deactivation on its return puts it back. The record has to be filled before
 * the launch, because the aircraft takes its weapon and target from it as soon as its attack is
 * started.
 */
#include "enemies/AircraftCR.h"

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "core/SoundController.h"
#include "enemies/AircraftController.h"
#include "enemies/DoorGunner.h"
#include "enemies/SpawnHidden.h"
#include "enemies/WavesManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace Vornek {

VORNEK_REFLECT(AircraftCR,
    FIELD(aircrafts), FIELD(bombTemplate), FIELD(soldierTemplate), FIELD(startAirbases), FIELD(endAirbases),
    FIELD(totalForce), FIELD(aircraftController), FIELD(aircraftSpeed), FIELD(targetPoints), FIELD(bombTargets), FIELD(bombScatter), FIELD(aircraftPos),
    FIELD(obj), FIELD(_aircraftController), FIELD(randTarget),
    METHOD(AddAircraftForce), METHOD(Attack), METHOD(DropSoldiers));

AircraftCR* AircraftCR::Instance() {
    if (!_instance) _instance = vk::FindFirst<AircraftCR>();
    return _instance.get();
}

void AircraftCR::OnCreate() { AddAircraftForce(); }

// Takes the templates in turn: with two templates and a totalForce of 5 the copies use 0, 1, 0, 1,
// 0. The early return on an empty list keeps t from indexing nothing, and a totalForce of zero or
// less builds no aircraft.
void AircraftCR::AddAircraftForce() {
    if (aircrafts.empty()) return;
    if (totalForce > kMaxForce) {
        vk::Log::Error("AIRCRAFT: " + entity()->name + ": totalForce " + std::to_string(totalForce) + " is more than " +
                       std::to_string(kMaxForce) + " aircraft; building " + std::to_string(kMaxForce) + ". Lower it in the scene");
        totalForce = kMaxForce;
    }
    std::size_t t = 0;
    for (int i = 0; i < totalForce; ++i) {
        // The offset grows before it is used, so starting from 0 the copies stand 7, 14 and 21
        // units along x from this object.
        aircraftPos += 7.f;
        vk::Vec3 at = transform()->position() + vk::Vec3{aircraftPos, 0.f, 0.f};
        obj = SpawnHidden(aircrafts[t].get(), at, transform()->localRotation());
        if (obj) {
            obj->transform()->SetParent(transform(), true);
            if (auto* ac = obj->GetComponent<AircraftController>()) aircraftController.push_back(ac);
        }
        t = t + 1 >= aircrafts.size() ? 0 : t + 1;
    }
}

AircraftController* AircraftCR::GetAttackerAircraft(AircraftType type) {
    for (auto& a : aircraftController)
        if (a && !a->entity()->activeSelf() && a->type == type) return a.get();
    return nullptr;
}

// Writes index even when the result is nullptr, so that Attack can look up the cover with the same
// number. Without a game controller or a current level the index is 0.
vk::Transform* AircraftCR::CurrentTarget(int& index) const {
    GameController* gc = GameController::Instance();
    index = gc && gc->currentLevel ? gc->currentLevel->currentWaveIndex : 0;
    return index >= 0 && index < int(targetPoints.size()) ? targetPoints[std::size_t(index)].get() : nullptr;
}

vk::Transform* AircraftCR::BombTarget(int index) const {
    return index >= 0 && index < int(bombTargets.size()) ? bombTargets[std::size_t(index)].get() : nullptr;
}

void AircraftCR::Attack() {
    _aircraftController = GetAttackerAircraft(AircraftType::F16);
    if (!_aircraftController) return;
    if (SoundController* s = SoundController::Instance()) s->PlaySound(SoundController::SoundType::Warning);
    int index = 0;
    CurrentAirCraft& r = *currentAircraft;
    r.weapon = AircraftWeapons::BOMBER;
    r.CurrentAirbase = startAirbases;
    r.NextAirbase = endAirbases;
    r.AttackObj = CurrentTarget(index);
    if (vk::Transform* cover = BombTarget(index)) r.AttackObj = cover;
    r.Bomb = bombTemplate;
    r.Speed = aircraftSpeed;
    _aircraftController->encounter.reset();
    // The jets bomb at and around the player's cover: a point within the scatter of it.
    vk::Vec2 around = vk::Random::PointInCircle() * bombScatter;
    // The circle's second coordinate goes into z, which keeps the scatter horizontal: a point of
    // (0.5, -0.2) with a bombScatter of 10 moves the aim by (5, 0, -2).
    _aircraftController->aimOffset = {around.x, 0.f, around.y};
    Send(_aircraftController.get());
}

void AircraftCR::DropSoldiers(int soldier) { DropSoldiersFor(soldier, nullptr); }

bool AircraftCR::HasAircraft(AircraftType type) const {
    for (auto& a : aircraftController)
        if (a && a->type == type) return true;
    return false;
}

bool AircraftCR::DropSoldiersFor(int soldier, WavesManager* encounter, int targetIndex) {
    _aircraftController = GetAttackerAircraft(AircraftType::Heli);
    if (!_aircraftController) return false;
    if (SoundController* s = SoundController::Instance()) s->PlaySound(SoundController::SoundType::Warning);
    CurrentAirCraft& r = *currentAircraft;
    r.CurrentAirbase = startAirbases;
    r.NextAirbase = endAirbases;
    // This call also stores the level's wave index in randTarget. An explicit targetIndex then
    // replaces both values, and one past the end of the list gives a null target instead of
    // falling back to the level's point.
    r.AttackObj = CurrentTarget(randTarget);
    if (targetIndex >= 0) {
        randTarget = targetIndex;
        r.AttackObj = targetIndex < int(targetPoints.size()) ? targetPoints[std::size_t(targetIndex)].get() : nullptr;
    }
    r.weapon = AircraftWeapons::Soldiers;
    r.maxSoldier = soldier;
    r.soldierTemplate = soldierTemplate;
    r.Speed = aircraftSpeed;
    _aircraftController->encounter = encounter;
    _aircraftController->aimOffset = {};
    // Set anew for each flight, because the same helicopter can serve another encounter next time;
    // without an encounter the damage is 0.
    if (auto* gunner = _aircraftController->GetComponent<DoorGunner>()) gunner->damage = encounter ? encounter->doorGunDamage : 0.f;
    Send(_aircraftController.get());
    return true;
}

void AircraftCR::Send(AircraftController* aircraft) {
    vk::World::Current().Trace("aircraft_sent", vk::Value::Object({{"name", aircraft->entity()->name},
                                                                    {"type", int(aircraft->type)}}));
    if (startAirbases) aircraft->transform()->SetPosition(startAirbases->position());
    aircraft->myData = currentAircraft;
    aircraft->transform()->SetParent(nullptr, true);
    // Activation comes before Attack, which starts the flight routine on this entity; deactivating
    // the entity is what ends that routine.
    aircraft->entity()->SetActive(true);
    aircraft->Attack();
}

}  // namespace Vornek
