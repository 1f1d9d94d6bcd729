#pragma once
// MenuController: the panel-based menu of the menu scene — the main menu with its top bar of
// dollars and score, the mission and level selections, the gun selection, the loading
// hand-over to the character selection, settings (look sensitivity, sound on/off), the exit
// panel, the one-time start reward and the rewarded video for dollars. It fades the menu
// music in and out and flies every dollar gain into the top bar. Its first three sound
// sources are the click, the start-game sound and the music. Reached through Instance.
//
// Dollars are saved the moment they are earned; the fly-in only animates the shown number,
// so leaving the scene mid-flight loses nothing.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Sprite.h"
#include "services/AdsManager.h"

namespace vk {
class AudioSource;
class Image;
class ParticleSystem;
class Slider;
class Text;
class UiRect;
}  // namespace vk
class LevelBtnController;

class MenuController : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> M1levelsNext;
    vk::Ref<vk::Entity> M2LevelsNext;
    vk::Ref<vk::Entity> mainMenuParent;
    vk::Ref<vk::Entity> missionSelectionParent;
    vk::Ref<vk::Entity> levelSelectionParent;
    vk::Ref<vk::Entity> M2levelSelectionParent;
    vk::Ref<vk::Entity> gunSelectionParent;
    vk::Ref<vk::Entity> loadingScreen;
    std::vector<vk::Ref<LevelBtnController>> levelBtns;  ///< Element i is level i + 1.
    vk::Ref<vk::UiRect> topBar;
    vk::Ref<vk::Text> totalDollarsText;
    vk::Ref<vk::Text> totalScoreText;
    int dollars = 0;  ///< The dollars shown (the saved total once every fly-in has landed).
    int score = 0;
    vk::Ref<vk::ParticleSystem> spendCurrenyParticles;
    vk::Ref<vk::Entity> currencyParent;
    vk::Ref<vk::Entity> welcomeMsgObj;
    vk::Ref<vk::Entity> currencyToAdObj;
    vk::Ref<vk::AudioSource> btnClick;        ///< Taken at creation: first sound source of this object.
    vk::Ref<vk::AudioSource> startGameSound;  ///< Second.
    vk::Ref<vk::AudioSource> music;           ///< Third.
    vk::Sprite soundsOn;
    vk::Sprite soundsOff;
    vk::Ref<vk::Image> soundsImg;
    vk::Ref<vk::Entity> settingsObj;
    vk::Ref<vk::Slider> sensitivitySlider;
    bool isClearSavedData = false;
    bool isUnlockAll = false;
    int unlockLevels = 5;
    static inline vk::Ref<MenuController> Instance;
    vk::Ref<vk::Entity> exitPanel;
    vk::Ref<vk::Entity> noCashEffect;
    vk::Ref<vk::Entity> CharacterSelection;
    /// The second campaign's character panel (its start loads "Gameplay3"); the hand-over
    /// started from the mission list opens it instead of `CharacterSelection` when it is set.
    vk::Ref<vk::Entity> CharacterSelection2;
    vk::Ref<vk::Entity> Levelselection2;

    /// Look speed per unit of the settings slider, as on the pause panel.
    static constexpr float sensSpeed = 5.f;

    void nextFromMainMenu();
    void nextFromMission1Selection();
    void nextFromMission2Selection();
    void levelSelected(int num);
    void nextFromM1levelSelection();
    void nextFromM1levelSelections();
    void nextFromM2levelSelection();
    void nextFromGunSelection();
    void backFromMissionSelection();
    void backFomLevelSelection();
    void backFomM2LevelSelection();
    void backeFromGunSelection();
    void settingsOnClick();
    void OnSensitivityValueChanged(float value);
    void backFromSetting();
    void soundsBtnOnClick();
    void takeStartCashOnClick();
    void watchVideoOnClick();
    void DisableEffect();
    void addCurrency(int val);
    void addRewardAfterWatchingAd();
    void RewardCallback(int value, const std::string& rewardType);
    void GiveStartRewardPopup();
    void showSpendCurrencyParticles();
    void ShowExitPanel();
    void backFromExit();
    void GameQuit();
    void rateUsOnClick();
    void moreGamesOnClick();
    /// The rewarded-video handler: 100 dollars for a completed cash video; unsubscribes itself.
    void OnRewardedVideo(RewardVideoResults result, RewardType type, int value);

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Click();
    void ShowTopBar(bool show);
    void SetUpSoundToggle();
    void ShowDollars();
    /// Saves `amount` more dollars now (traced as a reward of `kind`) and flies them in.
    void EarnDollars(int amount, float startWait, const char* kind);
    vk::Routine ShowMainMenu(float waitTime);
    vk::Routine LoadingHandOver(bool secondCampaign = false);
    vk::Routine MusicFadeIn();
    vk::Routine MusicFadeOut();
    vk::Routine showAddCurrencyParticles(int amount, float startWait);
};
