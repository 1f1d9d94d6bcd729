#pragma once
// AircraftCR: the air-attack coordinator of a mission scene. When created it builds a hidden
// fleet from its aircraft templates; on a wave manager's request it picks an idle jet for a
// bombing run (Attack) or an idle helicopter to drop commandos (DropSoldiers), fills the
// shared flight record and sends it toward the level's current target point.
#include <memory>
#include <vector>

#include "enemies/AircraftTypes.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Vornek {

class AircraftController;
class WavesManager;

class AircraftCR : public vk::Behaviour {
public:
    static inline vk::Ref<AircraftCR> _instance;

    std::vector<vk::Ref<vk::Entity>> aircrafts;  ///< Aircraft templates, copied in turn.
    vk::Ref<vk::Entity> bombTemplate;
    vk::Ref<vk::Entity> soldierTemplate;         ///< The commando the helicopters drop.
    vk::Ref<vk::Transform> startAirbases;            ///< Where every flight starts.
    vk::Ref<vk::Transform> endAirbases;              ///< Where every flight ends.
    int totalForce = 0;                              ///< Aircraft copies to build (at most kMaxForce).
    /// More copies than any raid needs; a larger totalForce is a content error, capped.
    static constexpr int kMaxForce = 200;
    std::vector<vk::Ref<AircraftController>> aircraftController;  ///< The fleet, in build order.
    float aircraftSpeed = 0.f;                       ///< Units per second of every flight.
    std::vector<vk::Ref<vk::Transform>> targetPoints;  ///< Indexed by the level's currentWaveIndex.
    /// Where the jets aim, by the same index: the player's cover of that encounter. An index
    /// without an entry here bombs its target point instead.
    std::vector<vk::Ref<vk::Transform>> bombTargets;
    float bombScatter = 0.f;                         ///< Units: each bomb aims at a random point this far around its target at most.
    /// The one flight record, reused for every flight (the aircraft read it live).
    std::shared_ptr<CurrentAirCraft> currentAircraft = std::make_shared<CurrentAirCraft>();
    float aircraftPos = 0.f;                         ///< Running offset of the parked copies.
    vk::Ref<vk::Entity> obj;                     ///< The copy built last.
    vk::Ref<AircraftController> _aircraftController; ///< The aircraft handled last.
    int randTarget = 0;                              ///< Target index of the last helicopter flight.

    /// The stored coordinator, or the first active one in the scene (nullptr when none).
    static AircraftCR* Instance();

    void OnCreate() override;

    void AddAircraftForce();
    /// Sends an idle jet on a bombing run of the current target point.
    void Attack();
    /// Sends an idle helicopter that drops `soldier` commandos at the current target point.
    void DropSoldiers(int soldier);
    /// As DropSoldiers(soldier), the commandos joining `encounter` (nullptr: none), flying to
    /// target point `targetIndex` (-1: the level's current one). False when no helicopter is
    /// idle: nothing was sent.
    bool DropSoldiersFor(int soldier, WavesManager* encounter, int targetIndex = -1);
    /// The fleet holds at least one aircraft of that type, flying or parked.
    bool HasAircraft(AircraftType type) const;
    /// The first existing, parked (inactive) aircraft of the fleet of that type, or nullptr.
    AircraftController* GetAttackerAircraft(AircraftType type);

private:
    /// The target point of the active level (its currentWaveIndex), or nullptr.
    vk::Transform* CurrentTarget(int& index) const;
    /// Where a bombing run of target index `index` aims.
    vk::Transform* BombTarget(int index) const;
    void Send(AircraftController* aircraft);
};

}  // namespace Vornek
