/*
 * Polls each frame for the player settling at its cover and then starts the fight through its wave
 * manager. The `started` flag ends the polling work, and Begin checks it as well because it can
 * also be called directly.
 */
#include "enemies/EncounterStart.h"

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "enemies/WavesManager.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"
#include "player/CoverPoint.h"
#include "player/InputControl.h"

namespace Vornek {

VORNEK_REFLECT(EncounterStart, FIELD(coverPoint), FIELD(wavesManager), FIELD(targetPointIndex), FIELD(started),
               METHOD(Begin));

void EncounterStart::OnCreate() {
    if (!wavesManager) wavesManager = GetComponentInChildren<WavesManager>(true);
}

bool EncounterStart::PlayerSettledHere() const {
    GameController* gc = GameController::Instance();
    InputControl* input = gc ? gc->inputControl.get() : nullptr;
    if (!input || !coverPoint) return false;
    const int at = input->currentPoint;
    // The index is range-checked before use, and the cover is matched by identity, so this
    // encounter doesn't depend on its cover's place in the list.
    if (at < 0 || at >= int(input->coverPoints.size()) || input->coverPoints[std::size_t(at)].get() != coverPoint.get())
        return false;
    return (input->playerState == PlayerState::Cover || input->playerState == PlayerState::Shoot) && !input->nextPath;
}

void EncounterStart::Update() {
    if (!started && PlayerSettledHere()) Begin();
}

void EncounterStart::Begin() {
    if (started) return;
    // Set before the wave manager is touched, so a second call made during the start returns at
    // once; it stays set even when no wave manager was found.
    started = true;
    GameController* gc = GameController::Instance();
    if (targetPointIndex >= 0 && gc && gc->currentLevel) gc->currentLevel->currentWaveIndex = targetPointIndex;
    vk::World::Current().Trace("encounter_started", vk::Value::Object({{"name", entity()->name}}));
    if (!wavesManager) return;
    wavesManager->entity()->SetActive(true);
    wavesManager->ShowEnemyWave();
}

}  // namespace Vornek
