/*
 * Links the mission's on-screen controls to the game. Button handlers find the input control
 * through the game controller and pass the press on; the pause and mission-end handlers freeze
 * time and open a panel. OnCreate registers this object with the game controller, which is how
 * other code can reach it. Cash and gold are read from and written to the saved store directly,
 * with no copy held here.
 */
#include "core/UIController.h"

#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/SavedKeys.h"
#include "minigames/Door_controller.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/InputControl.h"
#include "services/AdsManager.h"

using vk::SaveStore;

VORNEK_REFLECT(UIController,
    FIELD(levelCompleteText), FIELD(levelFailText), FIELD(missionCompletePopup), FIELD(missionFailPopup),
    FIELD(hangBtn), FIELD(totalEnemiesUI), FIELD(totalEnemies), FIELD(killedEnemies), FIELD(tutorial),
    FIELD(iconImage), FIELD(weaponIcons), FIELD(weaponIndex), FIELD(pausePanel), FIELD(leftCoverButton),
    FIELD(rightCoverButton), FIELD(Door),
    METHOD(SkipTutorial), METHOD(ChangeWeaponIcon), METHOD(OnCoverButtonClick), METHOD(OnNextCoverButtonClick),
    METHOD(OnFireButtonClick), METHOD(OnReloadButtonClick), METHOD(OnZoomButtonClick),
    METHOD(OnNextWeaponButtonClick), METHOD(OnPrevWeaponButtonClick), METHOD(OnGameTypeButtonClick),
    METHOD(OnLeftCoverButtonClick), METHOD(OnRightCoverButtonClick), METHOD(OnGrenadeButtonClick),
    METHOD(OnPauseButtonClick), METHOD(OnMissionComplete), METHOD(OnMissionFailed), METHOD(ShowTotalEnemies),
    METHOD(SetTotalCash), METHOD(SetTotalGold), METHOD(SetCoverButton), METHOD(ShowHangButton),
    METHOD(HideHangButton), METHOD(OpenDoor));

namespace {
// Looked up on each press instead of being stored, so the handlers follow whichever controller is
// current. Null when either the controller or its input control is absent, and the press then does
// nothing.
InputControl* Input() {
    GameController* gc = GameController::Instance();
    return gc ? gc->inputControl.get() : nullptr;
}
// Lets a scene leave out panels and buttons: an unassigned reference is simply skipped.
void SetActive(const vk::Ref<vk::Entity>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void UIController::OnCreate() {
    if (GameController* gc = GameController::Instance()) gc->uiController = this;
}

void UIController::Start() {
    if (AdsManager::Instance) AdsManager::Instance->SetCanvas(entity());
    // The tutorial is switched on only for level number 2; SkipTutorial hides it again.
    if (Globals::currentLevelNumber == 2) SetActive(tutorial, true);
}

void UIController::SkipTutorial() { SetActive(tutorial, false); }

void UIController::ChangeWeaponIcon(int index) {
    // The index is recorded even when no icon fits it. A negative index, one past the end or an
    // empty slot leaves the previous icon on screen, and the range test comes before the
    // conversion to an unsigned index.
    weaponIndex = index;
    if (index >= 0 && index < int(weaponIcons.size()) && weaponIcons[std::size_t(index)] && iconImage)
        iconImage->sprite = weaponIcons[std::size_t(index)];
}

void UIController::OnCoverButtonClick(bool isTrue) {
    // Stores the state rather than triggering an action: the crouch stays held until the handler
    // is called again with false. The next and previous weapon handlers set their flags the same
    // way.
    if (InputControl* in = Input()) in->crouchHold = isTrue;
}
void UIController::OnNextCoverButtonClick() {
    if (InputControl* in = Input()) in->NextDestination();
}
void UIController::OnFireButtonClick(bool isTrue) {
    if (InputControl* in = Input()) in->Fire(isTrue);
}
void UIController::OnReloadButtonClick() {
    if (InputControl* in = Input()) in->RelodWeapon();
}
void UIController::OnZoomButtonClick() {
    if (InputControl* in = Input()) in->ZoomWeapon();
}
void UIController::OnNextWeaponButtonClick(bool isTrue) {
    if (InputControl* in = Input()) in->selectNextPress = isTrue;
}
void UIController::OnPrevWeaponButtonClick(bool isTrue) {
    if (InputControl* in = Input()) in->selectPrevPress = isTrue;
}
void UIController::OnGameTypeButtonClick() {
    if (InputControl* in = Input()) in->ChangeGameType();
}
void UIController::OnLeftCoverButtonClick() {
    if (InputControl* in = Input()) in->LeftDestination();
}
void UIController::OnRightCoverButtonClick() {
    if (InputControl* in = Input()) in->RightDestination();
}
void UIController::OnGrenadeButtonClick(bool hold) {
    if (InputControl* in = Input()) in->SelectGrenade(hold);
}

// Paused::ResumeButton is the counterpart: it sets the time scale back to one and hides the panel,
// provided pausePanel is the object that component sits on.
void UIController::OnPauseButtonClick() {
    if (AdsManager::Instance) AdsManager::Instance->OnGamePause();
    SetActive(pausePanel, true);
    vk::Time::timeScale = 0.f;
}

void UIController::OnMissionComplete(const std::string& missionDetailes) {
    const int mission = Globals::currentLevelNumber;
    if (AdsManager::Instance) AdsManager::Instance->SetEvent("GameComplete_Level_" + std::to_string(mission));
    // Stops the game behind the pop-up; time stays still until something sets the scale back to
    // one.
    vk::Time::timeScale = 0.f;
    SetActive(missionCompletePopup, true);
    if (levelCompleteText) levelCompleteText->text = missionDetailes;
    // The dollars and "LevelsCleared" were saved with the rest of the payout when the mission
    // completed (MissionCompleted::PayOut).
    if (AdsManager::Instance) AdsManager::Instance->OnGameComplete();
}

void UIController::OnMissionFailed(const std::string& missionDetails) {
    if (AdsManager::Instance) AdsManager::Instance->OnGameFail();
    if (AdsManager::Instance)
        AdsManager::Instance->SetEvent("GameFailed_Level_" + std::to_string(Globals::currentLevelNumber));
    // Set here on each failure, as MissionFailed::Start does it only when the pop-up is first
    // shown. That pop-up's restart and home buttons set it back to one.
    vk::Time::timeScale = 0.f;
    SetActive(missionFailPopup, true);
    if (levelFailText) levelFailText->text = missionDetails;
    if (AdsManager::Instance) AdsManager::Instance->OnGameFail();
}

void UIController::ShowTotalEnemies() { SetActive(totalEnemiesUI, true); }

// Fills two separate texts meant to be read together: 3 killed of 12 gives "3" and " / 12", with
// the separator belonging to the second.
void UIController::UpdateEnemiesCounter(int killed, int total) {
    if (killedEnemies) killedEnemies->text = std::to_string(killed);
    if (totalEnemies) totalEnemies->text = " / " + std::to_string(total);
}

// Uses the same default as SetTotalCash, so a player with nothing stored yet is shown the amount
// that additions start from.
int UIController::GetTotalCash() const { return SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault); }
// Adds to the stored total despite its name; pass the change, not the new balance. With no total
// stored yet the addition starts from the default, so 50 on top of 100 makes 150. Nothing is
// written until Commit. SetTotalGold works the same way, starting from 10.
void UIController::SetTotalCash(int cash) {
    SaveStore::Transaction t;
    t.AddInt(SavedKeys::TotalCash, cash, SavedKeys::TotalCashDefault);
    t.Commit();
}
int UIController::GetTotalGold() const { return SaveStore::GetInt(SavedKeys::TotalGold, SavedKeys::TotalGoldDefault); }
void UIController::SetTotalGold(int gold) {
    SaveStore::Transaction t;
    t.AddInt(SavedKeys::TotalGold, gold, SavedKeys::TotalGoldDefault);
    t.Commit();
}

// The left and right buttons are switched as a pair; neither can be shown alone through this
// method.
void UIController::SetCoverButton(bool isActive) {
    SetActive(leftCoverButton, isActive);
    SetActive(rightCoverButton, isActive);
}

void UIController::ShowHangButton() { SetActive(hangBtn, true); }
void UIController::HideHangButton() { SetActive(hangBtn, false); }

void UIController::OpenDoor() {
    // Does nothing when no door is assigned or the assigned object has no Door_controller on it.
    if (Door_controller* door = Door ? Door->GetComponent<Door_controller>() : nullptr) door->DoorBtnClick();
}
