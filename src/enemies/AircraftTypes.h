#pragma once
// The kinds of air attack, the kinds of aircraft, the phases of a flight, and the one flight
// record the coordinator fills for every aircraft it sends.
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

namespace Vornek {

enum class AircraftWeapons { None = 0, BOMBER = 1, ROCKET = 2, Soldiers = 3 };
VORNEK_ENUM(AircraftWeapons, None, BOMBER, ROCKET, Soldiers)

enum class AircraftType { None = 0, F16 = 1, Heli = 2 };
VORNEK_ENUM(AircraftType, None, F16, Heli)

/// Flight phase (both kinds): None parked and hidden, RunWay placed at the start airbase, Fly
/// to the point above the target, Attack (bomb release, or descent and soldier drop), Land
/// (to the end airbase).
enum class HeliState { None = 0, RunWay = 1, Fly = 2, Attack = 3, Land = 4 };
VORNEK_ENUM(HeliState, None, RunWay, Fly, Attack, Land)

/// The flight record (a plain record). One is shared by every aircraft sent, and a new
/// request rewrites it while earlier aircraft are still flying and reading it.
struct CurrentAirCraft {
    AircraftWeapons weapon = AircraftWeapons::None;
    vk::Ref<vk::Transform> CurrentAirbase;   ///< Where the flight starts.
    vk::Ref<vk::Transform> NextAirbase;      ///< Where it ends.
    vk::Ref<vk::Transform> AttackObj;        ///< The target point.
    float Speed = 0.f;                       ///< Units per second.
    vk::Ref<vk::Entity> Bomb;            ///< Bomb template (jets).
    int maxSoldier = 0;                      ///< Soldiers to drop (helicopters).
    vk::Ref<vk::Entity> soldierTemplate; ///< Soldier template (helicopters).
};
VORNEK_RECORD(CurrentAirCraft, FIELD(weapon), FIELD(CurrentAirbase), FIELD(NextAirbase), FIELD(AttackObj), FIELD(Speed),
              FIELD(Bomb), FIELD(maxSoldier), FIELD(soldierTemplate))

}  // namespace Vornek
