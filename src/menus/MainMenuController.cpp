/*
 * Drives the main menu: it switches between screens, shows and changes the saved currencies, and
 * passes slider and link presses on to other parts of the game. Screens are addressed by index,
 * and nearly all the button handlers are thin calls into OpenScreen, which keeps the current and
 * previous index that the back button relies on. Currency totals live in the save store rather
 * than in fields, so the labels are refreshed from there after each change. Start brings sliders,
 * music and totals up to date.
 */
#include "menus/MainMenuController.h"

#include "core/SavedKeys.h"
#include "core/SoundController.h"
#include "menus/MenuLinks.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using Vornek::SoundController;
using vk::SaveStore;

VORNEK_REFLECT(MainMenuController,
    FIELD(unlockAll), FIELD(screens), FIELD(currentIndex), FIELD(previousIndex), FIELD(soundSlider),
    FIELD(musicSlider), FIELD(infoPanel), FIELD(infoAnim), FIELD(cashText), FIELD(goldText),
    METHOD(SetTotalCash), METHOD(SetTotalGold), METHOD(UnlockAllLevels), METHOD(OpenScreen), METHOD(OnBackButtonClick),
    METHOD(OnExitButtonClick), METHOD(OnMenuButtonClick), METHOD(OnMissionButtonClick), METHOD(OnNewGameButtonClick),
    METHOD(OnStoreButtonClick), METHOD(OnLoadLevelAditive), METHOD(OnMoreGameClick), METHOD(OnExitYesButtonClick),
    METHOD(OnRateUsButtonClick), METHOD(GameServicesPage), METHOD(Notifications), METHOD(HelpCenter),
    METHOD(NewsAndUpdates), METHOD(OnSetingsButtonClick), METHOD(OnSoundVolumeChange), METHOD(OnMusicVolumeChange),
    METHOD(OpenMenuPanel), METHOD(CloseMenuPanel));

// Searches on first use and again whenever the stored reference has become empty; the result is
// null if the search finds no controller.
MainMenuController* MainMenuController::Instance() {
    if (!_instance) _instance = vk::FindFirst<MainMenuController>();
    return _instance.get();
}

void MainMenuController::Start() {
    if (SoundController* s = SoundController::Instance()) {
        // Set without notifying, because the value comes from the sound controller and need not be
        // sent back to it as a volume change.
        if (soundSlider) soundSlider->SetValueWithoutNotify(s->soundVolume);
        if (musicSlider) musicSlider->SetValueWithoutNotify(s->musicVolume);
        s->PlayMusic(SoundController::SoundType::MainMenu);
    }
    // Adding nothing shows both totals and writes the first-run defaults.
    SetTotalCash(0);
    SetTotalGold(0);
    // Comes after the zero additions, so the 90000 is added on top of the stored or default total.
    if (unlockAll) UnlockAllLevels();
}

// ---- currencies ---------------------------------------------------------------------------------

int MainMenuController::GetTotalCash() const { return SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault); }
int MainMenuController::GetTotalGold() const { return SaveStore::GetInt(SavedKeys::TotalGold, SavedKeys::TotalGoldDefault); }

// The argument is an amount to add, not the new total: with 500 saved, passing 100 gives 600. The
// commit must precede ShowTotals, which reads the store again.
void MainMenuController::SetTotalCash(int cash) {
    SaveStore::Transaction t;
    t.AddInt(SavedKeys::TotalCash, cash, SavedKeys::TotalCashDefault);
    t.Commit();
    ShowTotals();
}

void MainMenuController::SetTotalGold(int gold) {
    SaveStore::Transaction t;
    t.AddInt(SavedKeys::TotalGold, gold, SavedKeys::TotalGoldDefault);
    t.Commit();
    ShowTotals();
}

// Reads both totals afresh, so a change to either currency refreshes both labels.
void MainMenuController::ShowTotals() {
    if (cashText) cashText->text = std::to_string(GetTotalCash());
    if (goldText) goldText->text = std::to_string(GetTotalGold());
}

void MainMenuController::UnlockAllLevels() {
    SaveStore::SetInt(SavedKeys::UnlockedMission, 20);
    SetTotalCash(90000);
}

// ---- screens --------------------------------------------------------------------------------------

namespace {
// Gives nullptr for an index outside the list, which lets OpenScreen skip a screen that is not set
// up.
vk::Entity* ScreenAt(const std::vector<vk::Ref<vk::Entity>>& screens, int index) {
    return index >= 0 && index < int(screens.size()) ? screens[std::size_t(index)].get() : nullptr;
}
// The order must match the indices passed by the button handlers below: 0 is exit, 3 is store. The
// names are used for tracing only.
const char* ScreenName(int index) {
    static const char* names[] = {"exit", "main", "missions", "store", "loading", "more_games"};
    return index >= 0 && index < 6 ? names[index] : "unknown";
}
}  // namespace

// Asking for the screen already shown changes nothing, so previousIndex is not overwritten with
// the current one. Going from main (1) to missions (2) leaves previousIndex at 1 and currentIndex
// at 2.
void MainMenuController::OpenScreen(int index) {
    if (index == currentIndex) return;
    // The screen before the current one is hidden as well if it is still active, so it cannot stay
    // visible beneath the new one.
    if (vk::Entity* before = ScreenAt(screens, previousIndex); before && before->activeSelf()) before->SetActive(false);
    if (vk::Entity* shown = ScreenAt(screens, currentIndex)) shown->SetActive(false);
    // Must happen before currentIndex is changed, or the way back would be lost.
    previousIndex = currentIndex;
    currentIndex = index;
    if (vk::Entity* next = ScreenAt(screens, index)) next->SetActive(true);
    vk::World::Current().Trace("menu_screen", vk::Value::Object({{"name", std::string(ScreenName(index))}}));
}

void MainMenuController::OnBackButtonClick() {
    // On the main screen, back leads to the exit screen whatever was shown before. After missions
    // (2) and back to main, previousIndex is 2 and would otherwise reopen missions.
    if (currentIndex == 1) previousIndex = 0;
    OpenScreen(previousIndex);
}

void MainMenuController::OnExitButtonClick() { OpenScreen(0); }
void MainMenuController::OnMenuButtonClick() { OpenScreen(1); }
void MainMenuController::OnMissionButtonClick() { OpenScreen(2); }
// Opens the same screen as the store button.
void MainMenuController::OnNewGameButtonClick() { OpenScreen(3); }
void MainMenuController::OnStoreButtonClick() { OpenScreen(3); }
// The argument is ignored; every value shows the loading screen.
void MainMenuController::OnLoadLevelAditive(int) { OpenScreen(4); }
void MainMenuController::OnMoreGameClick() { OpenScreen(5); }
void MainMenuController::OnExitYesButtonClick() { vk::Application::Quit(); }

// ---- links ------------------------------------------------------------------------------------------

void MainMenuController::OnRateUsButtonClick() { MenuLinks::Open(MenuLinks::GamePage()); }
void MainMenuController::GameServicesPage() { MenuLinks::Open(MenuLinks::developerPage); }
void MainMenuController::Notifications() { MenuLinks::Open(MenuLinks::developerPage); }
void MainMenuController::HelpCenter() { MenuLinks::Open(MenuLinks::webSite); }
void MainMenuController::NewsAndUpdates() { MenuLinks::Open(MenuLinks::webSite); }
void MainMenuController::OnSetingsButtonClick() {}

// ---- volumes and the information panel -----------------------------------------------------------

void MainMenuController::OnSoundVolumeChange(float value) {
    // Without a sound controller the slider movement has no effect.
    if (SoundController* s = SoundController::Instance()) s->SetSoundVolume(value);
}

void MainMenuController::OnMusicVolumeChange(float value) {
    if (SoundController* s = SoundController::Instance()) s->SetMusicVolume(value);
}

void MainMenuController::OpenMenuPanel() { SetInfoPanelOpen(true); }
void MainMenuController::CloseMenuPanel() { SetInfoPanelOpen(false); }

void MainMenuController::SetInfoPanelOpen(bool open) {
    // The animator is looked up on the panel the first time it is needed and then kept, unless one
    // was already assigned.
    if (!infoAnim && infoPanel) infoAnim = infoPanel->GetComponent<vk::Animator>();
    // Written only when the state differs, so opening an open panel leaves the animator alone.
    if (infoAnim && infoAnim->GetBool("Open") != open) infoAnim->SetBool("Open", open);
}
