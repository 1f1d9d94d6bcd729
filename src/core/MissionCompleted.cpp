#include "core/MissionCompleted.h"

#include <string>

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "core/SavedKeys.h"
#include "core/UIController.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vornek {

VORNEK_REFLECT(MissionCompleted,
    FIELD(cashText), FIELD(goldText), FIELD(stars), METHOD(RestartButton), METHOD(NextButton), METHOD(HomeButton));

int MissionCompleted::StarsFor(float hitPoints, int headShots) {
    return (hitPoints > 30.f ? 1 : 0) + (hitPoints > 70.f ? 1 : 0) + (headShots >= 2 ? 1 : 0);
}

void MissionCompleted::Start() {
    using vk::SaveStore;
    currentMission = SaveStore::GetInt(SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault);
    unlockedMission = SaveStore::GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault);
    if (currentMission >= unlockedMission) {
        ++unlockedMission;
        SaveStore::SetInt(SavedKeys::UnlockedMission, unlockedMission);
    }
    GameController* gc = GameController::Instance();
    LevelHandler* level = gc ? gc->currentLevel.get() : nullptr;
    int kills = level ? level->levelKilledEnemies : 0;
    int heads = level ? level->headShotKilled : 0;
    float hp = gc && gc->fpsPlayer ? gc->fpsPlayer->hitPoints : 0.f;
    // 32-bit arithmetic as the save holds it; wrapping rather than undefined on overflow.
    int gold = int(unsigned(heads) * 5u);
    int cash = int(unsigned(kills) * unsigned(heads) * 50u);
    if (gc && gc->uiController) {
        gc->uiController->SetTotalCash(cash);
        gc->uiController->SetTotalGold(gold);
    }
    if (goldText) goldText->text = std::to_string(gold);
    if (cashText) cashText->text = std::to_string(cash);
    int lit = StarsFor(hp, heads);
    for (int i = 0; i < int(stars.size()); ++i)
        if (stars[std::size_t(i)]) stars[std::size_t(i)]->entity()->SetActive(i < lit);
    vk::Time::timeScale = 0.f;
    int dollars = level ? level->TotalEnemies * 5 : 0;
    vk::World::Current().Trace("result", vk::Value::Object({{"cash", cash}, {"gold", gold}, {"stars", lit}, {"dollars", dollars}}));
}

void MissionCompleted::RestartButton() {
    vk::Time::timeScale = 1.f;
    if (GameController* gc = GameController::Instance()) gc->OnLoadLevelAditive();
}

void MissionCompleted::NextButton() { vk::Time::timeScale = 1.f; }
void MissionCompleted::HomeButton() { vk::Time::timeScale = 1.f; }

}  // namespace Vornek
