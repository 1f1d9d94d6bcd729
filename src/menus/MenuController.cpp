/*
 * Drives the menu by switching panel objects on and off: a handler usually plays the click, hides
 * one panel, shows the next and traces the new screen's name. Timed work (music fades, the loading
 * hand-over, the dollar fly-in) runs in named routines, so a later handler can stop or restart it
 * by that name. Dollars live twice, as the saved total and as the shown member `dollars`;
 * EarnDollars raises the first at once and the fly-in raises the second when it lands. OnCreate
 * must run first, since it finds the sound sources and loads the totals that the handlers use.
 */
#include "menus/MenuController.h"

#include <cstdint>
#include <string_view>

#include "core/Globals.h"
#include "core/SavedKeys.h"
#include "menus/LevelBtnController.h"
#include "menus/MenuLinks.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "player/SmoothMouseLook.h"

using vk::SaveStore;

VORNEK_REFLECT(MenuController,
    FIELD(M1levelsNext), FIELD(M2LevelsNext), FIELD(mainMenuParent), FIELD(missionSelectionParent),
    FIELD(levelSelectionParent), FIELD(M2levelSelectionParent), FIELD(gunSelectionParent), FIELD(loadingScreen),
    FIELD(levelBtns), FIELD(topBar), FIELD(totalDollarsText), FIELD(totalScoreText), FIELD(dollars), FIELD(score),
    FIELD(spendCurrenyParticles), FIELD(currencyParent), FIELD(welcomeMsgObj), FIELD(currencyToAdObj),
    FIELD(btnClick), FIELD(startGameSound), FIELD(music), FIELD(soundsOn), FIELD(soundsOff), FIELD(soundsImg),
    FIELD(settingsObj), FIELD(sensitivitySlider), FIELD(isClearSavedData), FIELD(isUnlockAll), FIELD(unlockLevels),
    FIELD(exitPanel), FIELD(noCashEffect), FIELD(CharacterSelection), FIELD(CharacterSelection2), FIELD(Levelselection2),
    METHOD(nextFromMainMenu), METHOD(nextFromMission1Selection), METHOD(nextFromMission2Selection),
    METHOD(levelSelected), METHOD(nextFromM1levelSelection), METHOD(nextFromM1levelSelections),
    METHOD(nextFromM2levelSelection), METHOD(nextFromGunSelection), METHOD(backFromMissionSelection),
    METHOD(backFomLevelSelection), METHOD(backFomM2LevelSelection), METHOD(backeFromGunSelection),
    METHOD(settingsOnClick), METHOD(OnSensitivityValueChanged), METHOD(backFromSetting), METHOD(soundsBtnOnClick),
    METHOD(takeStartCashOnClick), METHOD(watchVideoOnClick), METHOD(DisableEffect), METHOD(addCurrency),
    METHOD(addRewardAfterWatchingAd), METHOD(GiveStartRewardPopup), METHOD(showSpendCurrencyParticles),
    METHOD(ShowExitPanel), METHOD(backFromExit), METHOD(GameQuit), METHOD(rateUsOnClick), METHOD(moreGamesOnClick));

namespace {
// Names the rewarded-video subscription. Adding and removing must use the same owner and name,
// because the handler is a lambda that cannot be found again by comparison.
constexpr const char* kVideoHandler = "MenuController.OnRewardedVideo";

// An unset reference is skipped, so a scene may leave out a panel and the handlers still run their
// other steps.
void SetActive(const vk::Ref<vk::Entity>& e, bool on) {
    if (e) e->SetActive(on);
}
void TraceScreen(const char* name) {
    vk::World::Current().Trace("menu_screen", vk::Value::Object({{"name", std::string(name)}}));
}
}  // namespace

// ---- creation -------------------------------------------------------------------------------------

void MenuController::OnCreate() {
    if (AdsManager::Instance) AdsManager::Instance->SetCanvas(entity());
    if (isUnlockAll) SaveStore::SetInt(SavedKeys::LevelsCleared, unlockLevels);
    // After the unlock write, so that write is erased as well.
    if (isClearSavedData) SaveStore::DeleteAll();
    // The order of the sources on the object decides their roles: 0 click, 1 start-game, 2 music.
    // With fewer sources, the remaining references keep what they had, and every use of them
    // checks for null.
    auto sources = GetComponents<vk::AudioSource>();
    if (sources.size() > 0) btnClick = sources[0];
    if (sources.size() > 1) startGameSound = sources[1];
    if (sources.size() > 2) music = sources[2];
    vk::Time::timeScale = 1.f;  // a mission may have left the game paused
    ShowTopBar(false);
    // Read after the possible wipe above, so a cleared save shows the defaults instead of the old
    // totals.
    dollars = SaveStore::GetInt(SavedKeys::Dollars, SavedKeys::DollarsDefault);
    score = SaveStore::GetInt(SavedKeys::CurrentScore, SavedKeys::CurrentScoreDefault);
    ShowDollars();
    SetUpSoundToggle();
    // Needs `music` from the sources above; the routine ends at once when there is none.
    StartRoutine("MusicFadeIn", MusicFadeIn());
}

// Runs on every enable, so showing the menu object again brings back the main panel and repeats
// the start-reward check.
void MenuController::OnEnable() { StartRoutine("ShowMainMenu", ShowMainMenu(0.f)); }

void MenuController::Start() {
    // The first menu to start keeps the slot; a later one leaves it alone.
    if (!Instance) Instance = this;
}

void MenuController::OnDestroy() {
    // A video that ends after the menu is gone must reach nobody.
    if (AdsManager::Instance) AdsManager::Instance->OnRewardedVideoCallBack.Remove(this, kVideoHandler);
    // Only the registered menu clears the slot, so destroying a second one does not unregister the
    // first.
    if (Instance.get() == this) Instance = nullptr;
}

vk::Routine MenuController::ShowMainMenu(float waitTime) {
    co_await vk::Seconds(waitTime);
    ShowTopBar(true);
    SetActive(mainMenuParent, true);
    TraceScreen("main");
    // While the start reward is unclaimed, each return to the main menu offers it again one second
    // later. The call is made by name, so renaming GiveStartRewardPopup means changing this string
    // too.
    if (SaveStore::GetInt(SavedKeys::StartCashAwarded, SavedKeys::StartCashAwardedDefault) == 0)
        CallLater("GiveStartRewardPopup", 1.f);
}

void MenuController::Click() {
    if (btnClick) btnClick->Play();
}

void MenuController::ShowTopBar(bool show) {
    if (!topBar) return;
    // Slides the bar between its anchored heights in 0.15 seconds: -30 when shown, 130 when
    // hidden. The object stays active throughout, so its texts can still be updated while it is
    // hidden.
    vk::Tween::MoveAnchored(topBar.get(), vk::Vec3{0.f, show ? -30.f : 130.f, 0.f}, 0.15f).SetEase(vk::EaseType::linear);
}

void MenuController::ShowDollars() {
    if (totalDollarsText) totalDollarsText->text = std::to_string(dollars);
    if (totalScoreText) totalScoreText->text = std::to_string(score);
}

// ---- panels -------------------------------------------------------------------------------------------

void MenuController::nextFromMainMenu() {
    Click();
    ShowTopBar(false);
    SetActive(mainMenuParent, false);
    SetActive(missionSelectionParent, true);
    TraceScreen("missions");
}

void MenuController::nextFromMission1Selection() {
    Click();
    SetActive(missionSelectionParent, false);
    SetActive(levelSelectionParent, true);
    TraceScreen("levels");
    if (AdsManager::Instance) AdsManager::Instance->ShowIntersitialAd();
}

void MenuController::nextFromMission2Selection() {
    Click();
    SetActive(missionSelectionParent, false);
    SetActive(Levelselection2, true);
    TraceScreen("levels2");
}

// `num` is 1-based while the buttons are indexed from 0: choosing level 3 lights the circle of
// element 2 and turns off the others. The choice is kept in Globals, where it outlives this panel.
void MenuController::levelSelected(int num) {
    Click();
    Globals::currentLevelNumber = num;
    SetActive(M1levelsNext, true);
    SetActive(M2LevelsNext, true);
    for (int i = 0; i < int(levelBtns.size()); ++i)
        if (LevelBtnController* b = levelBtns[std::size_t(i)].get(); b && b->selectedCircle)
            b->selectedCircle->SetActive(i == num - 1);
}

// Skips the gun selection panel but reuses its hand-over step for the start sound, the music fade
// and the loading screen. The character panel follows from LoadingHandOver.
void MenuController::nextFromM1levelSelection() {
    Click();
    SetActive(loadingScreen, true);
    nextFromGunSelection();
    StartRoutine("LoadingHandOver", LoadingHandOver());
    if (AdsManager::Instance) AdsManager::Instance->ShowIntersitialAd();
}

void MenuController::nextFromM1levelSelections() {
    Click();
    SetActive(loadingScreen, true);
    SetActive(Levelselection2, true);
    nextFromGunSelection();
    // `true` asks for the second campaign's character panel.
    StartRoutine("LoadingHandOver", LoadingHandOver(true));
    if (AdsManager::Instance) AdsManager::Instance->ShowIntersitialAd();
}

void MenuController::nextFromM2levelSelection() {
    Click();
    SetActive(M2levelSelectionParent, false);
    SetActive(gunSelectionParent, true);
    ShowTopBar(true);
    TraceScreen("store");
}

// Shared by the level handlers, which play the click themselves; this one plays only the
// start-game sound.
void MenuController::nextFromGunSelection() {
    if (startGameSound) startGameSound->Play();
    SetActive(loadingScreen, true);
    TraceScreen("loading");
    // The fade-in stops first: both moving the volume each frame would hold it where it is.
    StopRoutine("MusicFadeIn");
    // Restarted, not started, so a second press leaves one fade-out running instead of two that
    // would lower the volume twice per frame.
    RestartRoutine("MusicFadeOut", MusicFadeOut());
    if (AdsManager::Instance) AdsManager::Instance->OnLoading();
}

void MenuController::backFromMissionSelection() {
    Click();
    SetActive(levelSelectionParent, false);
    StartRoutine("ShowMainMenu", ShowMainMenu(0.f));
}

// The level list goes back straight to the main menu, not to the mission list.
void MenuController::backFomLevelSelection() { backFromMissionSelection(); }

void MenuController::backFomM2LevelSelection() {
    Click();
    SetActive(M2levelSelectionParent, false);
    SetActive(missionSelectionParent, true);
    TraceScreen("missions");
}

void MenuController::backeFromGunSelection() {
    Click();
    SetActive(gunSelectionParent, false);
    ShowTopBar(false);
    SetActive(missionSelectionParent, true);
    TraceScreen("missions");
}

// Holds the loading screen for four seconds, then swaps it for a character panel. The second
// campaign falls back to `CharacterSelection` when its own panel is not set.
vk::Routine MenuController::LoadingHandOver(bool secondCampaign) {
    co_await vk::Seconds(4.f);
    SetActive(loadingScreen, false);
    if (AdsManager::Instance) AdsManager::Instance->ShowIntersitialAd();
    SetActive(secondCampaign && CharacterSelection2 ? CharacterSelection2 : CharacterSelection, true);
    TraceScreen("characters");
}

// ---- settings -------------------------------------------------------------------------------------------

void MenuController::settingsOnClick() {
    if (AdsManager::Instance) AdsManager::Instance->OnSettingsScreen();
    Click();
    // One meaning everywhere: the stored value is the look speed; the slider shows it ÷ sensSpeed.
    if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(SmoothMouseLook::StoredSensitivity() / sensSpeed);
    SetActive(mainMenuParent, false);
    ShowTopBar(false);
    SetActive(settingsObj, true);
    TraceScreen("settings");
}

void MenuController::OnSensitivityValueChanged(float value) {
    // The inverse of the division in settingsOnClick: slider 2 saves 10. Both must use the same
    // factor, or the setting would drift each time the panel is opened.
    SaveStore::SetFloat(SavedKeys::Sensitivity, value * sensSpeed);
}

void MenuController::backFromSetting() {
    Click();
    SetActive(settingsObj, false);
    ShowTopBar(true);
    SetActive(mainMenuParent, true);
    TraceScreen("main");
}

void MenuController::soundsBtnOnClick() {
    int on = SaveStore::GetInt(SavedKeys::Sound, SavedKeys::SoundDefault);
    // Only 1 counts as on, here and in SetUpSoundToggle, so any other stored value flips to 1.
    SaveStore::SetInt(SavedKeys::Sound, on == 1 ? 0 : 1);
    SetUpSoundToggle();
}

// Applies the saved setting to both the listener's volume and the icon; called at creation and
// after each toggle. The volume is set before the image check, so sound obeys the setting even
// without an icon.
void MenuController::SetUpSoundToggle() {
    bool on = SaveStore::GetInt(SavedKeys::Sound, SavedKeys::SoundDefault) == 1;
    vk::AudioListener::volume = on ? 1.f : 0.f;
    if (!soundsImg) return;
    soundsImg->sprite = on ? soundsOn : soundsOff;
    if (soundsImg->sprite) soundsImg->SetNativeSize();
}

// ---- music ------------------------------------------------------------------------------------------------

vk::Routine MenuController::MusicFadeIn() {
    if (!music) co_return;
    music->volume = 0.f;
    music->Play();
    // Rises 0.5 per second, so silence to full takes two seconds. `music` is tested again after
    // each frame because the source may be gone by then. The exact comparison with 1 relies on the
    // step ending on its target, not passing it.
    while (music && music->volume != 1.f) {
        music->volume = vk::math::StepTowards(music->volume, 1.f, 0.5f * vk::Time::deltaTime);
        co_await vk::NextFrame();
    }
}

vk::Routine MenuController::MusicFadeOut() {
    // Falls at the same rate from wherever the fade-in stopped: from 0.6 it takes 1.2 seconds. The
    // source is left playing at zero volume.
    while (music && music->volume > 0.f) {
        music->volume = vk::math::StepTowards(music->volume, 0.f, 0.5f * vk::Time::deltaTime);
        co_await vk::NextFrame();
    }
}

// ---- dollars ------------------------------------------------------------------------------------------------

void MenuController::EarnDollars(int amount, float startWait, const char* kind) {
    // The start-reward flag and the dollars go into one transaction, so the reward cannot be
    // marked as taken without being paid, or paid without being marked. With 500 saved, earning
    // 100 stores 600 right away while the bar still shows 500 until the fly-in lands.
    SaveStore::Transaction t;
    if (std::string_view(kind) == "start") t.SetInt(SavedKeys::StartCashAwarded, 1);  // saved with its dollars
    int total = t.AddInt(SavedKeys::Dollars, amount, SavedKeys::DollarsDefault);
    t.Commit();
    vk::World::Current().Trace("reward", vk::Value::Object({{"kind", std::string(kind)}, {"amount", amount}, {"balance", total}}));
    StartRoutine("showAddCurrencyParticles", showAddCurrencyParticles(amount, startWait));
}

vk::Routine MenuController::showAddCurrencyParticles(int amount, float startWait) {
    co_await vk::Seconds(startWait);
    if (currencyToAdObj) {
        if (vk::Text* label = currencyToAdObj->GetComponentInChildren<vk::Text>(true)) label->text = std::to_string(amount);
        // The label appears at one and a half times its size and shrinks to normal as it flies,
        // both in the half second awaited below.
        currencyToAdObj->transform()->SetLocalScale(vk::Vec3{1.5f, 1.5f, 1.5f});
        currencyToAdObj->SetActive(true);
        vk::Tween::ScaleLocal(currencyToAdObj->transform(), vk::Vec3::one(), 0.5f).SetEase(vk::EaseType::linear);
        vk::Tween::MoveLocal(currencyToAdObj->transform(), vk::Vec3{500.f, 323.f, 0.f}, 0.5f).SetEase(vk::EaseType::easeInBack);
    }
    co_await vk::Seconds(0.5f);
    showSpendCurrencyParticles();
    SetActive(currencyToAdObj, false);
    // The saved total was written when earned; only the shown number moves here.
    dollars = amount > 0 && dollars > INT32_MAX - amount ? INT32_MAX : dollars + amount;
    ShowDollars();
}

void MenuController::showSpendCurrencyParticles() {
    if (spendCurrenyParticles) {
        spendCurrenyParticles->Emit(15);
        if (auto* sound = spendCurrenyParticles->GetComponent<vk::AudioSource>()) sound->Play();
    }
    if (currencyParent) {
        // Snaps the currency display to half size and springs it back in 0.2 seconds, a bump timed
        // with the burst of 15 particles.
        currencyParent->transform()->SetLocalScale(vk::Vec3{0.5f, 0.5f, 0.5f});
        vk::Tween::ScaleLocal(currencyParent->transform(), vk::Vec3::one(), 0.2f).SetEase(vk::EaseType::easeOutBack);
    }
}

void MenuController::GiveStartRewardPopup() { SetActive(welcomeMsgObj, true); }

void MenuController::takeStartCashOnClick() {
    Click();
    // The saved flag decides, not the pop-up's visibility, so the reward is paid once per save
    // even if the pop-up was opened twice.
    if (SaveStore::GetInt(SavedKeys::StartCashAwarded, SavedKeys::StartCashAwardedDefault) != 0) {
        SetActive(welcomeMsgObj, false);  // a second press of a pop-up still closing pays nothing
        return;
    }
    SetActive(welcomeMsgObj, false);
    EarnDollars(300, 0.f, "start");
}

void MenuController::watchVideoOnClick() {
    Click();
    if (!AdsManager::Instance) return;
    // Subscribed before the video is requested, so a result that comes back during the request
    // itself still reaches the handler.
    AdsManager::Instance->OnRewardedVideoCallBack.Add(this, kVideoHandler,
        [this](RewardVideoResults r, RewardType t, int v) { OnRewardedVideo(r, t, v); });
    AdsManager::Instance->ShowRewardedVideo(RewardType::Cash, 100);
    SetActive(noCashEffect, true);
    CallLater("DisableEffect", 2.f);
}

// Pays a fixed 100 and ignores the reported value, so changing the reward means changing the
// amount requested in watchVideoOnClick as well. The 1.5 second wait delays only the fly-in; the
// dollars are already saved.
void MenuController::OnRewardedVideo(RewardVideoResults result, RewardType type, int) {
    if (result == RewardVideoResults::Completed && type == RewardType::Cash) EarnDollars(100, 1.5f, "video");
    // Runs for every result, not only a completed one, so a skipped or failed video leaves no
    // subscription behind to pay for a later one.
    if (AdsManager::Instance) AdsManager::Instance->OnRewardedVideoCallBack.Remove(this, kVideoHandler);
}

void MenuController::DisableEffect() { SetActive(noCashEffect, false); }
void MenuController::addCurrency(int val) { EarnDollars(val, 1.5f, "currency"); }
void MenuController::addRewardAfterWatchingAd() { EarnDollars(100, 0.f, "MainMenuCash"); }

void MenuController::RewardCallback(int, const std::string& rewardType) {
    // Other reward types are ignored here; the string must match the one given by the caller
    // exactly.
    if (rewardType == "MainMenuCash") addRewardAfterWatchingAd();
}

// ---- exit and links -------------------------------------------------------------------------------------------

void MenuController::ShowExitPanel() {
    if (AdsManager::Instance) AdsManager::Instance->OnExitScreen();
    SetActive(exitPanel, true);
    TraceScreen("exit");
}

void MenuController::backFromExit() { SetActive(exitPanel, false); }
void MenuController::GameQuit() { vk::Application::Quit(); }
void MenuController::rateUsOnClick() { MenuLinks::Open(MenuLinks::GamePage()); }

void MenuController::moreGamesOnClick() {
    if (AdsManager::Instance) AdsManager::Instance->OnMoreGames();
    MenuLinks::Open(MenuLinks::developerPage);
}
