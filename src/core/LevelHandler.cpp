/*
 * Runs a mission's kill objective: each reported kill updates the HUD, is checked against the
 * mission total and then against the current wave's quota, which may bring on the next enemy
 * group. First-person missions also get their weapons and controls switched over in Start. Two
 * counters run side by side, killedEnemies for the whole mission and enemyKilledInWave since the
 * last wave change.
 */
#include "core/LevelHandler.h"

#include "core/GameController.h"
#include "platform/kit/WeaponManager.h"
#include "platform/runtime/Reflection.h"
#include "player/InputControl.h"

VORNEK_REFLECT(LevelHandler,
    FIELD(CamFar), FIELD(currentWaveIndex), FIELD(playerStartPos), FIELD(levelKilledEnemies), FIELD(headShotKilled),
    FIELD(isFPSLevel), FIELD(player), FIELD(FPSWeapons), FIELD(ObjsToHide), FIELD(ObjsToShow),
    FIELD(levelCompleteDetails), FIELD(levelFailDetails), FIELD(isLevelTwo), FIELD(isKillEnemies), FIELD(cylinder),
    FIELD(cylinderMsg), FIELD(gc), FIELD(TotalEnemies), FIELD(killedEnemies), FIELD(EnemyWaves), FIELD(WavesIndex),
    FIELD(currentWave), FIELD(enemyKilledInWave),
    METHOD(UpdateEnemyKillCount), METHOD(generateNextWave), METHOD(generateSwimKit), METHOD(ChangeFPSType));

void LevelHandler::OnCreate() {
    for (auto& go : ObjsToHide)
        if (go) go->SetActive(false);
}

void LevelHandler::Start() {
    if (isKillEnemies && gc) gc->UpdateUI(killedEnemies, TotalEnemies);
    if (isFPSLevel) {
        // The weapon is selected before its parent object is activated.
        if (FPSWeapons)
            if (auto* weapons = FPSWeapons->GetComponentInChildren<vk::WeaponManager>(true)) weapons->SelectWeapon(4);
        if (FPSWeapons) FPSWeapons->SetActive(true);
        if (player)
            if (auto* input = player->GetComponent<InputControl>()) input->ChangeGameType();
        StartRoutine("ChangeFPSType", ChangeFPSType());
    }
}

vk::Routine LevelHandler::ChangeFPSType() {
    co_await vk::Seconds(0.5f);
    for (auto& go : ObjsToShow)
        if (go) go->SetActive(true);
}

void LevelHandler::UpdateEnemyKillCount() {
    ++killedEnemies;
    if (gc) gc->UpdateUI(killedEnemies, TotalEnemies);
    // Stays true for kills beyond the total, so the completion is reported again; the mission
    // controller ignores repeats.
    if (killedEnemies >= TotalEnemies) {
        if (isLevelTwo) generateSwimKit();
        else if (gc) gc->OnMissionComplete();
    }
    ++enemyKilledInWave;
    // WavesIndex holds the kills needed per wave. With {3, 4} and two groups, the third kill moves
    // currentWave to 1, resets the count and shows EnemyWaves[1] 1.5 seconds later. On the last
    // group the index stays put, which keeps generateNextWave within the list.
    if (currentWave < int(WavesIndex.size()) && enemyKilledInWave == WavesIndex[std::size_t(currentWave)] &&
        currentWave + 1 < int(EnemyWaves.size())) {
        ++currentWave;
        enemyKilledInWave = 0;
        CallLater("generateNextWave", 1.5f);
    }
}

void LevelHandler::generateNextWave() {
    if (currentWave < int(EnemyWaves.size()) && EnemyWaves[std::size_t(currentWave)])
        EnemyWaves[std::size_t(currentWave)]->SetActive(true);
}

void LevelHandler::generateSwimKit() {
    if (cylinderMsg) cylinderMsg->SetActive(true);
    if (cylinder) cylinder->SetActive(true);
}
