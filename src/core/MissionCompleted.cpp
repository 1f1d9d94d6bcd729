/*
 * Works out a mission's reward, saves it with the player's progress, and shows it on the result
 * pop-up. Start takes the payout already held by the mission controller and calls PayOut itself
 * only when there is none, so opening the pop-up doesn't pay twice. The pop-up stops game time,
 * and each of its buttons sets it running again.
 */
#include "core/MissionCompleted.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/SavedKeys.h"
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

// One star each for more than 30 hit points, more than 70, and at least two head shots. Exactly 30
// earns nothing; 80 with two head shots earns all three.
int MissionCompleted::StarsFor(float hitPoints, int headShots) {
    return (hitPoints > 30.f ? 1 : 0) + (hitPoints > 70.f ? 1 : 0) + (headShots >= 2 ? 1 : 0);
}

namespace {
/// a * b * c in the int range, stopping at its ends instead of wrapping (c is small).
int Product(std::int64_t a, std::int64_t b, std::int64_t c) {
    // a and b are ints, so a * b fits; clamped first, it stays clamped through c.
    const std::int64_t ab = std::clamp<std::int64_t>(a * b, INT32_MIN, INT32_MAX);
    // The first product is already within the int range, so multiplying by a small c can't
    // overflow 64 bits.
    return int(std::clamp<std::int64_t>(ab * c, INT32_MIN, INT32_MAX));
}
}  // namespace

// Adds to the saved totals on every call, so call it once per completed mission. Without a level
// the counts are zero, and without a player the hit points are, which leaves no health stars.
MissionPayout MissionCompleted::PayOut() {
    GameController* gc = GameController::Instance();
    LevelHandler* level = gc ? gc->currentLevel.get() : nullptr;
    const int kills = level ? level->levelKilledEnemies : 0;
    const int heads = level ? level->headShotKilled : 0;
    const float hp = gc && gc->fpsPlayer ? gc->fpsPlayer->hitPoints : 0.f;
    const int mission = Globals::currentLevelNumber;

    MissionPayout paid;
    paid.gold = Product(heads, 5, 1);
    // Kills times head shots times 50: 10 kills with 3 head shots pay 1500, and no head shots pay
    // no cash.
    paid.cash = Product(kills, heads, 50);
    paid.dollars = Product(level ? level->TotalEnemies : 0, 5, 1);
    paid.stars = StarsFor(hp, heads);

    vk::SaveStore::Transaction t;
    t.AddInt(SavedKeys::Dollars, paid.dollars, SavedKeys::DollarsDefault);
    // Only ever raised, so replaying an earlier mission doesn't lower the record.
    if (t.GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault) < mission)
        t.SetInt(SavedKeys::LevelsCleared, mission);
    t.AddInt(SavedKeys::TotalCash, paid.cash, SavedKeys::TotalCashDefault);
    t.AddInt(SavedKeys::TotalGold, paid.gold, SavedKeys::TotalGoldDefault);
    const int current = t.GetInt(SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault);
    const int unlocked = t.GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault);
    // Playing the newest unlocked mission opens one more: current 3 with unlocked 3 makes it 4,
    // while replaying 2 leaves it at 3.
    if (current >= unlocked) t.AddInt(SavedKeys::UnlockedMission, 1, SavedKeys::UnlockedMissionDefault);
    t.Commit();  // on failure the store logs it and keeps the payout to save with a later write
    return paid;
}

void MissionCompleted::Start() {
    using vk::SaveStore;
    GameController* gc = GameController::Instance();
    // Opened without the mission completing first (a designer's test): pay now.
    const MissionPayout paid = gc && gc->missionPayout ? *gc->missionPayout : PayOut();
    // Read after the payout, so unlockedMission includes a mission that has just been opened.
    currentMission = SaveStore::GetInt(SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault);
    unlockedMission = SaveStore::GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault);
    if (goldText) goldText->text = std::to_string(paid.gold);
    if (cashText) cashText->text = std::to_string(paid.cash);
    // Shows the first paid.stars entries and hides the rest.
    for (int i = 0; i < int(stars.size()); ++i)
        if (stars[std::size_t(i)]) stars[std::size_t(i)]->entity()->SetActive(i < paid.stars);
    // Freezes game time while the pop-up is open; a way out of it that skips the handlers below
    // would leave the game frozen.
    vk::Time::timeScale = 0.f;
    vk::World::Current().Trace("result", vk::Value::Object({{"cash", paid.cash}, {"gold", paid.gold}, {"stars", paid.stars},
                                                            {"dollars", paid.dollars}}));
}

void MissionCompleted::RestartButton() {
    // Time is restored before the controller is asked to reload the scene.
    vk::Time::timeScale = 1.f;
    if (GameController* gc = GameController::Instance()) gc->OnLoadLevelAditive();
}

// This and HomeButton only restore time; neither changes the scene here.
void MissionCompleted::NextButton() { vk::Time::timeScale = 1.f; }
void MissionCompleted::HomeButton() { vk::Time::timeScale = 1.f; }

}  // namespace Vornek
