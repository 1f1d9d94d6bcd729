/*
 * Runs one mission from its setup to the scene change that leaves it. OnCreate takes the mission
 * number from the globals and the weapon from the save, and activates the matching level; Start
 * shows the chosen body and schedules OnGameStart, which turns on the controls the path type
 * needs. The first report of a win or a loss closes the mission, and later ones are ignored. The
 * restart, home and next buttons then load a scene, with the mission number carried across in
 * Globals.
 */
#include "core/GameController.h"

#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/Loading.h"
#include "core/SavedKeys.h"
#include "core/SoundController.h"
#include "core/UIController.h"
#include "platform/kit/CameraControl.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"
#include "platform/kit/ThirdPersonBody.h"
#include "player/CameraHandler.h"
#include "player/InputControl.h"
#include "player/UI_Aim.h"

using Vornek::SoundController;
using vk::SaveStore;

VORNEK_REFLECT(GameController,
    FIELD(playerChracters), FIELD(HUD), FIELD(guiTextComponent), FIELD(ObjsToHide), FIELD(PlayerCamera),
    FIELD(FPSMAIN), FIELD(playerHead), FIELD(inputControl), FIELD(fpsPlayer), FIELD(playerCharacter),
    FIELD(cameraHandler), FIELD(mainCamera), FIELD(gameType), FIELD(pathType), FIELD(weaponType),
    FIELD(currentLevel), FIELD(uiAim), FIELD(levels), FIELD(level), FIELD(uiController), FIELD(loadingScreen),
    FIELD(player), FIELD(FreeHealthPopup), FIELD(freeHealthBtn),
    METHOD(SetCamFOV), METHOD(OnGameStart), METHOD(OnMissionComplete), METHOD(MissionComplete),
    METHOD(OnMissionFailed), METHOD(RestartLevel), METHOD(OnHomeButton), METHOD(OnNextButton),
    METHOD(OnLoadLevelAditive), METHOD(OnNextCover), METHOD(ShowFreeHealthPopup), METHOD(TakeFreeHealth),
    METHOD(HideFreeHealthPopup), METHOD(UnlockPurchaseGuns));

namespace {
void PlaySound(SoundController::SoundType type) {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(type);
}
vk::Value MissionFields() { return vk::Value::Object({{"mission", Globals::currentLevelNumber}}); }
}  // namespace

GameController* GameController::Instance() {
    // A search that finds nothing is not remembered: the caller gets null and the next call
    // searches again.
    if (!_instance) _instance = vk::FindFirst<GameController>();
    return _instance.get();
}

float GameController::MissionCompleteWait(int mission) {
    // Seconds between the win and the result panel: missions 5, 6 and 13 to 15 hold it back for 8,
    // the others for 2.
    switch (mission) {
    case 5: case 6: case 13: case 14: case 15: return 8.f;
    default: return 2.f;
    }
}

// Mission 14 leads to 15, and 15 or anything above it goes back to 1.
int GameController::NextMission(int mission) { return mission >= 15 ? 1 : mission + 1; }

// ---- mission start -------------------------------------------------------------------------

void GameController::OnCreate() {
    if (AdsManager::Instance) AdsManager::Instance->SetEvent("MissionStart_Level_" + std::to_string(Globals::currentLevelNumber));
    vk::World::Current().Trace("mission_started", MissionFields());
    if (gameType == GameType::TPS && mainCamera)
        if (auto* cam = mainCamera->GetComponentInChildren<vk::CameraControl>(true)) cam->SwitchToThirdPerson();
    level = Globals::currentLevelNumber;
    // The saved number is cast without a range check here; the WeaponAt lookup below decides
    // whether it names a weapon.
    weaponType = WeaponType(SaveStore::GetInt(SavedKeys::CurrentGun, SavedKeys::CurrentGunDefault));
    // The weapon chosen in the store is the one in hand, owned for the mission.
    if (auto* weapons = vk::FindFirst<vk::WeaponManager>(true)) {
        // When the lookup gives null, firstWeapon keeps the value it already had and the mission
        // still starts.
        if (vk::Weapon* chosen = weapons->WeaponAt(int(weaponType))) {
            chosen->haveWeapon = true;
            weapons->firstWeapon = int(weaponType);
        } else {
            vk::Log::Error("GameController: \"CurrentGun\" " + std::to_string(int(weaponType)) +
                           " names no weapon of the player's weapon order; starting with weapon " +
                           std::to_string(weapons->firstWeapon) + " (check the store's weapon list)");
        }
    }
    // Missions count from 1 and levels from 0, so mission 3 uses levels[2]. Without a valid entry,
    // OnCreate returns before it assigns currentLevel or places the player, which is why the later
    // methods test currentLevel before using it.
    if (level < 1 || level > int(levels.size()) || !levels[std::size_t(level - 1)]) {
        vk::Log::Error("GameController: mission " + std::to_string(level) + " has no entry in levels (" +
                            std::to_string(levels.size()) + " levels): add a LevelHandler for it to the scene");
        return;
    }
    currentLevel = levels[std::size_t(level - 1)];
    // A kill-objective mission is played on foot, whatever path the scene's other missions use.
    if (currentLevel->isKillEnemies) pathType = PathType::Free;
    currentLevel->entity()->SetActive(true);
    if (FPSMAIN && currentLevel->playerStartPos) {
        FPSMAIN->transform()->SetPosition(currentLevel->playerStartPos->position());
        FPSMAIN->transform()->SetLocalRotation(currentLevel->playerStartPos->localRotation());
    }
}

void GameController::Start() {
    // Relies on OnCreate having chosen currentLevel; without a level the camera keeps its own far
    // plane.
    SetCamFOV();
    CallLater("OnGameStart", 1.f);
    if (SoundController* s = SoundController::Instance()) s->PlayMusic(SoundController::SoundType::GamePlay);
    int chosen = GetSelcetedCharacterIndex();
    // The index comes from the save and may not fit this scene's list: with three bodies, a saved
    // 3 or -1 is logged and replaced by 0.
    if (chosen < 0 || chosen >= int(playerChracters.size()) || !playerChracters[std::size_t(chosen)]) {
        vk::Log::Error("GameController: \"SelectChracter\" " + std::to_string(chosen) + " names no body of playerChracters (" +
                       std::to_string(playerChracters.size()) + "); showing character 0");
        chosen = 0;
    }
    // The empty test is still needed after the fallback, because chosen becomes 0 even when the
    // list has no bodies at all.
    if (!playerChracters.empty() && playerChracters[0]) playerChracters[std::size_t(chosen)]->SetActive(true);
}

void GameController::SetCamFOV() {
    // Sets how far the camera draws, taken from the level; the field of view is not touched.
    if (PlayerCamera && currentLevel) PlayerCamera->farClipPlane = currentLevel->CamFar;
}

int GameController::GetSelcetedCharacterIndex() const {
    return SaveStore::GetInt(SavedKeys::SelectChracter, SavedKeys::SelectChracterDefault);
}

// Called one second after Start. It hides the start objects, then prepares the input for the path
// type: Cover starts the path, Free shows the joystick and the spray button.
void GameController::OnGameStart() {
    for (auto& go : ObjsToHide)
        if (go) go->SetActive(false);
    if (currentLevel && currentLevel->isKillEnemies && uiController) uiController->ShowTotalEnemies();
    // A hidden player rig (a skydive before its ground phase) starts its path when shown.
    if (pathType == PathType::Cover && inputControl && inputControl->isActiveAndEnabled()) inputControl->StartPath();
    if (pathType == PathType::Free && inputControl)
        for (auto* go : {inputControl->joystick.get(), inputControl->sprayBtn.get()})
            if (go) go->SetActive(true);
}

void GameController::UpdateUI(int killedEnemies, int totalEnemies) {
    if (uiController) uiController->UpdateEnemiesCounter(killedEnemies, totalEnemies);
}

// ---- mission end: acted on once -------------------------------------------------------------

void GameController::OnMissionComplete() {
    // The flag is shared with OnMissionFailed, so whichever report comes first decides the
    // mission. A death during the outro can't turn a win into a loss, and a repeated win is not
    // paid out twice.
    if (missionEnded_) return;
    missionEnded_ = true;
    vk::World::Current().Trace("mission_complete", MissionFields());
    missionPayout = Vornek::MissionCompleted::PayOut();  // now: quitting during the outro keeps the win
    PlaySound(SoundController::SoundType::LevelComplete);
    StartRoutine("MissionComplete", MissionComplete());
}

// Runs as a routine so that play goes on during the outro: the HUD goes first, then after the wait
// the result panel opens. With no currentLevel the panel gets an empty text.
vk::Routine GameController::MissionComplete() {
    if (HUD) HUD->SetActive(false);
    co_await vk::Seconds(MissionCompleteWait(Globals::currentLevelNumber));
    if (uiController) uiController->OnMissionComplete(currentLevel ? currentLevel->levelCompleteDetails : std::string());
}

// A loss has no outro and no payout: the panel is asked for at once.
void GameController::OnMissionFailed() {
    if (missionEnded_) return;
    missionEnded_ = true;
    vk::World::Current().Trace("mission_failed", MissionFields());
    PlaySound(SoundController::SoundType::Click);
    if (uiController) uiController->OnMissionFailed(currentLevel ? currentLevel->levelFailDetails : std::string());
}

// ---- scene changes ------------------------------------------------------------------------------

void GameController::ChangeScene(void (AdsManager::*placement)(), const std::string& scene) {
    // placement is a pointer to the AdsManager method for the button pressed; the call is skipped
    // when there is no ads manager, and the scene change goes ahead all the same.
    if (AdsManager::Instance) (AdsManager::Instance.get()->*placement)();
    if (loadingScreen) loadingScreen->SetActive(true);
    // Time::timeScale is a global value that the health popup sets to 0, so normal speed is
    // restored before leaving.
    vk::Time::timeScale = 1.f;
    PlaySound(SoundController::SoundType::Click);
    vk::Scenes::Load(scene, vk::LoadMode::Single);
}

// The gameplay scene this controller plays in: a restart or a next stays in its campaign.
std::string GameController::PlayedScene() const {
    vk::Scene* s = entity()->scene();
    return s && !s->name().empty() ? s->name() : std::string("Gameplay1");
}

// The mission number is left alone, so the controller of the reloaded scene picks the same mission
// again in OnCreate.
void GameController::RestartLevel() { ChangeScene(&AdsManager::OnReplayButton, PlayedScene()); }
void GameController::OnHomeButton() { ChangeScene(&AdsManager::OnHomeButton, "Main Menu"); }

void GameController::OnNextButton() {
    if (AdsManager::Instance) AdsManager::Instance->OnNextButton();
    if (loadingScreen) loadingScreen->SetActive(true);
    vk::Time::timeScale = 1.f;
    PlaySound(SoundController::SoundType::Click);
    // The number has to be advanced before the load in both branches, because the next
    // controller's OnCreate reads it to choose its level.
    if (PlayedScene() == kSecondCampaign) {
        // The second campaign goes on through its twenty missions, and its mission list with
        // it: "CurrentMission" follows, so the unlock rule opens the entry after the one won.
        Globals::currentLevelNumber = Globals::currentLevelNumber >= kSecondCampaignMissions ? 1 : Globals::currentLevelNumber + 1;
        SaveStore::SetInt(SavedKeys::CurrentMission, Globals::currentLevelNumber);
        vk::Scenes::Load(kSecondCampaign, vk::LoadMode::Single);
        return;
    }
    // Unlike the second campaign's branch, this one moves only the number in Globals and does not
    // write "CurrentMission".
    Globals::currentLevelNumber = NextMission(Globals::currentLevelNumber);
    vk::Scenes::Load("GamePlay1", vk::LoadMode::Single);
}

// A restart replays the same mission in the scene it is played in (the mission number stays),
// replacing every loaded scene but the kept singletons, so one gameplay world is left. The
// loading panel shows the progress when it carries a Loading bar.
void GameController::OnLoadLevelAditive() {
    vk::Scene* played = entity()->scene();
    // A scene with a build index is reloaded by it. Otherwise the index is chosen from the
    // mission: level 10 gives 2, level 11 gives 3.
    int index = played && played->buildIndex() >= 0 ? played->buildIndex() : (level >= 11 ? 3 : 2);
    Vornek::Loading* bar = loadingScreen ? loadingScreen->GetComponentInChildren<Vornek::Loading>(true) : nullptr;
    if (loadingScreen) loadingScreen->SetActive(true);
    // The bar is handed the index in place of the direct load, so only one of the two calls is
    // made.
    if (bar) bar->Level(index);
    else vk::Scenes::Load(index, vk::LoadMode::Single);
}

void GameController::OnNextCover() {
    if (inputControl) inputControl->NextDestination();
}

// ---- health refill for a rewarded video ---------------------------------------------------------

void GameController::ShowFreeHealthPopup() {
    // The game stands still from here until HideFreeHealthPopup or a scene change sets the scale
    // back to 1.
    vk::Time::timeScale = 0.f;
    if (FreeHealthPopup) FreeHealthPopup->SetActive(true);
}

void GameController::TakeFreeHealth() {
    if (!AdsManager::Instance) return;
    // The handler is added before the video is requested, so an answer that came during the
    // request would still reach it.
    AdsManager::Instance->OnRewardedVideoCallBack.Add(this, "AdsManager_Instance_OnRewardedVideoCallBack",
        [this](RewardVideoResults r, RewardType t, int v) { AdsManager_Instance_OnRewardedVideoCallBack(r, t, v); });
    AdsManager::Instance->ShowRewardedVideo(RewardType::Health, 100);
}

void GameController::AdsManager_Instance_OnRewardedVideoCallBack(RewardVideoResults result, RewardType rewardType,
                                                                 int valueOfReward) {
    // The handler takes itself off after one answer, using the same owner and name it was added
    // with; TakeFreeHealth adds it again for the next video.
    if (AdsManager::Instance)
        AdsManager::Instance->OnRewardedVideoCallBack.Remove(this, "AdsManager_Instance_OnRewardedVideoCallBack");
    // Only a completed health video refills. The reward is the new hit point value and not an
    // addition: from 40, a reward of 100 gives 100.
    if (result == RewardVideoResults::Completed && rewardType == RewardType::Health) {
        if (player) player->SetHitPoints(float(valueOfReward));  // tells the HUD as a hurt does
        if (guiTextComponent) {
            guiTextComponent->text = " " + std::to_string(valueOfReward);
            guiTextComponent->color = vk::Color::white();
        }
        if (AdsManager::Instance) AdsManager::Instance->SetEvent("Health_refilled_after_watching_AD");
    }
    // Reached for every result, so a video that was not completed still closes the popup and lets
    // the game run again.
    HideFreeHealthPopup();
}

void GameController::HideFreeHealthPopup() {
    // The button goes away together with the popup, whether or not health was refilled.
    if (freeHealthBtn) freeHealthBtn->SetActive(false);
    if (FreeHealthPopup) FreeHealthPopup->SetActive(false);
    vk::Time::timeScale = 1.f;
}

void GameController::UnlockPurchaseGuns() {
    if (!fpsPlayer || !fpsPlayer->weaponManager) return;
    vk::WeaponManager& weapons = *fpsPlayer->weaponManager;
    for (int i = 0; i < SavedKeys::GunsCount; ++i) {
        // A slot without a saved key is skipped; reading it anyway would give a number that no
        // purchase stored.
        if (!SaveStore::HasKey(SavedKeys::Guns(i))) continue;
        // The saved value, not the slot, is the weapon's place in the weapon order: slot 2 holding
        // 5 unlocks weapon 5. A number that WeaponAt doesn't know is passed over without a
        // message.
        int w = SaveStore::GetInt(SavedKeys::Guns(i));
        if (vk::Weapon* weapon = weapons.WeaponAt(w)) {
            weapon->haveWeapon = true;
            weapon->addsToTotalWeaps = true;
        }
    }
}
