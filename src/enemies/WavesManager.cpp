#include "enemies/WavesManager.h"

#include <string>

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "core/SoundController.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/AircraftController.h"
#include "enemies/EncounterStart.h"
#include "enemies/WavesPoint.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"
#include "player/CoverPoint.h"
#include "player/InputControl.h"

namespace Vornek {

VORNEK_REFLECT(WavesManager,
    FIELD(wavesPoints, NotEmpty()), FIELD(currentWavesPoint), FIELD(remainingEnemies), FIELD(_cover), FIELD(enemyTemplate),
    FIELD(spwanPoint), FIELD(enemies), FIELD(wavesEnemy), FIELD(totalNumberOfEnemy), FIELD(currentWave), FIELD(enemy),
    FIELD(totalKilledEnemy), FIELD(nextWaveRequiredKill), FIELD(soldierDamage), FIELD(rocketTemplate), FIELD(rocketsInWave),
    FIELD(soldierOpenFire, AtLeast(0)), FIELD(waveOverlap, AtLeast(1)), FIELD(doorGunDamage, AtLeast(0)),
    METHOD(TotalEnemyInWaves), METHOD(ShowEnemyWave), METHOD(OnEnemyDead), METHOD(GetRemainingEnemy), METHOD(ShowWave));

void WavesManager::OnEnable() {
    totalNumberOfEnemy = TotalEnemyInWaves();
    if (SoundController* s = SoundController::Instance()) s->PlaySound(SoundController::SoundType::StartFireOfficer);
}

int WavesManager::TotalEnemyInWaves() {
    int sum = 0;
    for (int n : wavesEnemy) sum += n;
    if (sum == 0) vk::Log::Error("Please insert Enemy in Waves list...");
    return sum;
}

void WavesManager::ShowEnemyWave() { StartRoutine("ShowWave", ShowWave()); }

void WavesManager::OnEnemyDead() {
    totalKilledEnemy += 1;
    ShowEnemyWave();
}

bool WavesManager::GetNextWavePermission() {
    nextWaveRequiredKill = 0;
    for (int i = 0; i < currentWave && i < int(wavesEnemy.size()); ++i) nextWaveRequiredKill += wavesEnemy[std::size_t(i)];
    return nextWaveRequiredKill == totalKilledEnemy + 1;
}

bool WavesManager::GroundWaveDue() {
    GetNextWavePermission();
    return currentWave >= wavesReleased_ && totalKilledEnemy + waveOverlap >= nextWaveRequiredKill;
}

WavesPoint* WavesManager::EnemyCoverPoint() {
    if (wavesPoints.empty()) return nullptr;
    currentWavesPoint += 1;
    if (currentWavesPoint >= int(wavesPoints.size())) currentWavesPoint = 0;
    return wavesPoints[std::size_t(currentWavesPoint)].get();
}

WavesPoint* WavesManager::GetEnemyCoverPoint() {
    _cover.reset();
    if (int(wavesPoints.size()) < GetRemainingEnemy()) return nullptr;
    for (std::size_t looked = 0; looked < wavesPoints.size(); ++looked) {
        WavesPoint* spot = EnemyCoverPoint();
        if (spot && !spot->isUsed) {
            spot->isUsed = true;
            _cover = spot;
            break;
        }
        _cover.reset();
    }
    return _cover.get();
}

int WavesManager::GetRemainingEnemy() {
    // A soldier killed this frame is still in the scene until the frame ends; it no longer counts.
    int n = 0;
    for (auto& e : enemies) n += e && !e->IsDestroyRequested();
    remainingEnemies = n;
    return n;
}

vk::Routine WavesManager::ShowWave() {
    if (totalKilledEnemy >= totalNumberOfEnemy) {
        // An encounter the player has left fights on, but only the one at the player's cover
        // moves the player on: a stale last kill must not push the player past a fight.
        GameController* gc = GameController::Instance();
        if (gc && gc->inputControl && PlayerAtThisCover()) gc->inputControl->NextDestination();
        co_return;
    }
    if (currentWave == 0 && !wavesEnemy.empty()) {
        currentWave = 1;
        GameController* gc = GameController::Instance();
        targetIndex_ = gc && gc->currentLevel ? gc->currentLevel->currentWaveIndex : -1;
        // With every helicopter in flight the request waits for one to come back: dropped, it
        // would leave this wave unfought and the encounter without an end.
        for (;;) {
            AircraftCR* air = AircraftCR::Instance();
            if (!air || air->DropSoldiersFor(wavesEnemy[0], this, targetIndex_)) break;
            if (!air->HasAircraft(AircraftType::Heli)) {
                vk::Log::Error("WAVES: no helicopter in the fleet for " + entity()->name +
                               "'s first wave; add one to the AircraftCR's aircrafts");
                break;
            }
            co_await vk::Seconds(0.25f);
        }
        // With a wide overlap the first ground wave may be due at once.
        if (waveOverlap > 1 && GroundWaveDue()) ShowEnemyWave();
        co_return;
    }
    if (currentWave > 0 && currentWave < int(wavesEnemy.size()) && GroundWaveDue()) {
        const int wave = currentWave;
        wavesReleased_ = wave + 1;
        const int rockets = wave < int(rocketsInWave.size()) ? rocketsInWave[std::size_t(wave)] : 0;
        for (int i = 0; i < wavesEnemy[std::size_t(wave)]; ++i) {  // the bound is read again at every step
            vk::Entity* kind = i < rockets && rocketTemplate ? rocketTemplate.get() : enemyTemplate.get();
            if (kind) {
                vk::Vec3 at = spwanPoint ? spwanPoint->position() : transform()->position();
                enemy = vk::Spawn(kind, at, kind->transform()->rotation());
            } else {
                enemy.reset();
            }
            enemies.push_back(enemy);
            if (enemy) JoinEncounter(enemy->GetComponent<AIController>());
            co_await vk::Seconds(1.f);
        }
        currentWave += 1;
        if (AircraftCR* air = AircraftCR::Instance()) air->Attack();
        // A kill that landed while this wave was arriving may already have reached the next
        // release count: test again now that the wave has arrived.
        if (totalKilledEnemy < totalNumberOfEnemy) ShowEnemyWave();
        co_return;
    }
    if (GetNextWavePermission())
        vk::Log::Info(std::to_string(currentWave) + " Waves Enemy Greater Then instantiate Point ...check in Waves");
}

bool WavesManager::PlayerAtThisCover() const {
    const EncounterStart* encounter = GetComponentInParent<EncounterStart>();
    if (!encounter || !encounter->coverPoint) return true;
    GameController* gc = GameController::Instance();
    const InputControl* input = gc ? gc->inputControl.get() : nullptr;
    if (!input) return false;
    const int at = input->currentPoint;
    return at >= 0 && at < int(input->coverPoints.size()) &&
           input->coverPoints[std::size_t(at)].get() == encounter->coverPoint.get();
}

void WavesManager::JoinEncounter(AIController* soldier) {
    if (!soldier) return;
    soldier->wavesManager = this;
    if (soldierDamage > 0.f) soldier->damage = soldierDamage;
    if (soldierOpenFire > 0.f) soldier->openFireSeconds = soldierOpenFire;
    if (WavesPoint* spot = GetEnemyCoverPoint()) soldier->coverPoint = spot;
}

}  // namespace Vornek
