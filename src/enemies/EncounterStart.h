#pragma once
// EncounterStart: begins the fight at one cover of the path. When the player has settled
// into `coverPoint` (in cover, no move under way) it points the level's air attacks at this
// encounter's target, shows the wave manager (which sounds the alarm) and releases its first
// wave. Each encounter starts once. Sits on the encounter's object, above its wave manager.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class CoverPoint;

namespace Vornek {

class WavesManager;

class EncounterStart : public vk::Behaviour {
public:
    vk::Ref<CoverPoint> coverPoint;      ///< The cover whose settling starts this encounter.
    vk::Ref<WavesManager> wavesManager;  ///< Shown and started then; found below this object when not set.
    /// Index into the coordinator's target points for this encounter's helicopter and jets
    /// (written to the level's currentWaveIndex at the start); -1 leaves the level's as it is.
    int targetPointIndex = -1;
    bool started = false;                ///< The encounter has begun.

    /// True while the player sits settled in `coverPoint`.
    bool PlayerSettledHere() const;
    /// Begins the encounter now (once).
    void Begin();

    void OnCreate() override;
    void Update() override;
};

}  // namespace Vornek
