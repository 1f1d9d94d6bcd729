#pragma once
// WavesManager: releases the enemies of one encounter in numbered waves. Wave 0 comes by
// helicopter (AircraftCR::DropSoldiers); every later wave is created on the ground at
// `spwanPoint`, one soldier a second, and is followed by a jet bombing run. A ground wave is
// released once the kills reported here (OnEnemyDead) reach `waveOverlap` (1 unless set) less
// than the size of the waves before it; when every enemy of every wave is dead the player moves on to the next
// cover. The encounter's start (ShowEnemyWave) comes from its EncounterStart component.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace Vornek {

class AIController;
class WavesPoint;

class WavesManager : public vk::Behaviour {
public:
    std::vector<vk::Ref<WavesPoint>> wavesPoints;  ///< Cover spots for the soldiers of this encounter.
    int currentWavesPoint = 0;                     ///< Rotating cursor into wavesPoints.
    int remainingEnemies = 0;                      ///< Soldiers created here that still exist (last count).
    vk::Ref<WavesPoint> _cover;                    ///< The spot handed out by the last GetEnemyCoverPoint.
    vk::Ref<vk::Entity> enemyTemplate;         ///< The soldier copied for every ground wave.
    vk::Ref<vk::Transform> spwanPoint;             ///< Where ground-wave soldiers appear.
    /// Every soldier created here, in creation order; an entry reads absent once that soldier
    /// is gone. Entries are never removed. Helicopter soldiers are not in it.
    std::vector<vk::Ref<vk::Entity>> enemies;
    std::vector<int> wavesEnemy;                   ///< Soldiers per wave; index 0 is the helicopter wave.
    int totalNumberOfEnemy = 0;                    ///< Sum of wavesEnemy (set when enabled).
    int currentWave = 0;                           ///< Index of the next wave to release.
    vk::Ref<vk::Entity> enemy;                 ///< The soldier created last.
    int totalKilledEnemy = 0;                      ///< Kills reported here.
    int nextWaveRequiredKill = 1;                  ///< Size of the waves before currentWave, as last computed.
    /// Damage of one shot of this encounter's soldiers (helicopter soldiers too); 0 keeps the
    /// soldier template's. Lets one soldier template serve missions of rising danger.
    float soldierDamage = 0.f;
    /// The rocket soldier a ground wave sends first, rocketsInWave[wave] of them (by wave
    /// index; a wave past the list's end, or without this template, sends none).
    vk::Ref<vk::Entity> rocketTemplate;
    std::vector<int> rocketsInWave;
    /// Above 0: this encounter's soldiers open fire this many seconds after reaching their
    /// spot (AIController::openFireSeconds); 0 keeps the template's.
    float soldierOpenFire = 0.f;
    /// A ground wave is released once no more than this many soldiers of the waves before it
    /// are left alive (1: at the kill before the last). A larger overlap sends it while the
    /// player still fights the wave before, even as the encounter begins.
    int waveOverlap = 1;
    /// Damage of one shot of the door gunner of the helicopter that brings this encounter's
    /// first wave (DoorGunner); 0: the gunner holds fire.
    float doorGunDamage = 0.f;

    void OnEnable() override;

    /// Sum of wavesEnemy; logs the designer error when it is 0.
    int TotalEnemyInWaves();
    /// Starts a new ShowWave run beside any that is still creating a ground wave.
    void ShowEnemyWave();
    /// One kill of this encounter: counts it and runs the release test.
    void OnEnemyDead();
    /// Recomputes nextWaveRequiredKill; true exactly when it is one more than the kills.
    bool GetNextWavePermission();
    /// A free spot for a new soldier, or nullptr (more living ground soldiers than spots, or all taken).
    WavesPoint* GetEnemyCoverPoint();
    /// Advances the cursor (wrapping) and returns the spot there.
    WavesPoint* EnemyCoverPoint();
    /// Counts the entries of `enemies` that still exist.
    int GetRemainingEnemy();

    /// One release step: move the player on, call the helicopter, or create a ground wave.
    vk::Routine ShowWave();

    /// The next ground wave may be released now: the kills reach or pass its release count
    /// (waveOverlap less than the size of the waves before it) and it has not been released yet.
    bool GroundWaveDue();

    /// True when this encounter may move the player on: the player is at the cover of the
    /// encounter this manager belongs to (or the manager belongs to no encounter).
    bool PlayerAtThisCover() const;

    /// Makes a soldier one of this encounter: its death is reported here and it gets the
    /// next free spot (keeping its own when none is free).
    void JoinEncounter(AIController* soldier);

private:
    /// Waves below this index have been released (wave 0 with the helicopter call). It runs
    /// ahead of currentWave while a released wave is still arriving, so that wave is never
    /// released twice.
    int wavesReleased_ = 1;
    /// The level's air target index when this encounter's first wave was called (-1: not yet).
    /// A helicopter that has to wait for a free aircraft still flies to this encounter.
    int targetIndex_ = -1;
};

}  // namespace Vornek
