// The main menu as a player meets it: first run, the start reward and video dollars (saved
// the moment they are earned), the sound toggle, the level choice and the way into a mission.
#include "MenuFixture.h"
#include "core/SavedKeys.h"
#include "menus/LevelBtnController.h"
#include "platform/audio/AudioListener.h"
#include "platform/runtime/Time.h"
#include "services/AdsManager.h"

namespace vk::test {
namespace {

// Plays the shipped menu through its buttons and compares what is on screen with what is in the
// saved store, since the two can change at different moments. `OpenMenu` starts a fresh menu, so a
// second call in a test shows what survives a reload. Rewards go from the click or the advert
// callback into the store at once and reach the shown number later. Level choices travel through
// `Globals::currentLevelNumber` into the mission scene.
TEST_F(MenuTest, FirstRunShowsZeroDollarsWritesTheStoreDefaultsAndOffersTheStartRewardAfterOneSecond) {
    OpenMenu();
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "0");
    EXPECT_EQ(TextAt("Canvas/TopBar/Score"), "0");
    EXPECT_TRUE(SaveStore::HasKey(SavedKeys::TotalCash));
    // Cash and gold defaults are written on the first opening, 100 and 10, while the dollars shown
    // stay 0: they are separate balances.
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), 100);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalGold, -1), 10);
    EXPECT_EQ(TextAt("Canvas/TopBar/Cash"), "100");
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
    StepSeconds(0.9f);
    EXPECT_FALSE(Shown("Canvas/Welcome"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/Welcome"));

    // Once taken, the reward is never offered again.
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    OpenMenu();
    StepSeconds(2.f);
    EXPECT_FALSE(Shown("Canvas/Welcome"));
}

TEST_F(MenuTest, StartRewardIsSavedAtOnceAndTheFlyInOnlyAnimatesTheShownNumber) {
    OpenMenu();
    StepSeconds(1.2f);
    ClickAt("Canvas/Welcome/Box/Take");
    // The flag is written by the same click as the money, so a player who leaves now neither loses
    // the reward nor is offered it again.
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::StartCashAwarded, 0), 1);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 300) << "saved when earned";
    EXPECT_FALSE(Shown("Canvas/Welcome"));
    EXPECT_TRUE(Shown("Canvas/CurrencyFly"));
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "0") << "the shown total waits for the fly-in";
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown("Canvas/CurrencyFly"));
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "300");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 300) << "the landing adds nothing more";
}

TEST_F(MenuTest, LeavingTheMenuDuringAFlyInLosesNoDollars) {
    OpenMenu();
    StepSeconds(1.2f);
    ClickAt("Canvas/Welcome/Box/Take");
    // The scene changes while the fly-in is still running, and the second that follows gives a
    // stray landing time to show up. The reopened menu takes its total from the store, so 300 is
    // shown without waiting for an animation.
    ASSERT_NE(world.LoadSceneNow("Splash"), nullptr);
    StepSeconds(1.f);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 300);
    OpenMenu();
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "300");
}

TEST_F(MenuTest, VideoDollarsAreSavedWhenTheRewardArrivesAndShownTwoSecondsLater) {
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    OpenMenu();
    AdsManager* ads = AdsManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    ads->standInRewardedAvailable = false;  // the test delivers the reward itself
    ClickAt("Canvas/MainMenu/Video");
    EXPECT_TRUE(Shown("Canvas/VideoNotice"));
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 1);

    // Any other result or type pays nothing but still ends the subscription.
    ads->OnRewardedVideoCallBack.Fire(RewardVideoResults::Skipped, RewardType::Cash, 100);
    // The handler is gone whatever the outcome, so each attempt needs its own click; a handler
    // left behind would pay twice for one later video.
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 0);
    ClickAt("Canvas/MainMenu/Video");
    ads->OnRewardedVideoCallBack.Fire(RewardVideoResults::Completed, RewardType::Gold, 100);
    // 2.5 s outlasts the two-second delay, so a payment made late would be seen as well.
    StepSeconds(2.5f);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 0);

    ClickAt("Canvas/MainMenu/Video");
    ads->OnRewardedVideoCallBack.Fire(RewardVideoResults::Completed, RewardType::Cash, 250);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 100) << "a fixed 100, saved at once";
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 0);
    StepSeconds(1.9f);
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "0");
    StepSeconds(0.2f);
    EXPECT_EQ(TextAt("Canvas/TopBar/Dollars/Amount"), "100");
    EXPECT_FALSE(Shown("Canvas/VideoNotice")) << "the notice goes after 2 s";
}

TEST_F(MenuTest, AVideoRewardArrivingAfterTheMenuIsGoneReachesNobody) {
    OpenMenu();
    AdsManager* ads = AdsManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    ads->standInRewardedAvailable = false;
    ClickAt("Canvas/MainMenu/Video");
    ASSERT_EQ(ads->OnRewardedVideoCallBack.size(), 1);
    ASSERT_NE(world.LoadSceneNow("Splash"), nullptr);
    StepFrames(2);
    ASSERT_TRUE(AdsManager::Instance) << "the advert service outlives the menu";
    // The service keeps running across scenes, so the menu's handler has to come off the list when
    // the menu goes; one left there would be called for a destroyed menu by the next line.
    EXPECT_EQ(AdsManager::Instance->OnRewardedVideoCallBack.size(), 0);
    AdsManager::Instance->OnRewardedVideoCallBack.Fire(RewardVideoResults::Completed, RewardType::Cash, 100);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), 0);
}

TEST_F(MenuTest, SoundToggleStartsOnFromAnAbsentKeyAndFlipsTheListener) {
    OpenMenu();
    // A missing key counts as on, and opening the menu does not write it; the first click stores 0
    // and the second 1.
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::Sound));
    EXPECT_EQ(AudioListener::volume, 1.f);
    ClickAt("Canvas/MainMenu/SoundToggle");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Sound, -1), 0);
    EXPECT_EQ(AudioListener::volume, 0.f);
    ClickAt("Canvas/MainMenu/SoundToggle");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Sound, -1), 1);
    EXPECT_EQ(AudioListener::volume, 1.f);
    // Any value other than 1 reads as off.
    SaveStore::SetInt(SavedKeys::Sound, 7);
    OpenMenu();
    EXPECT_EQ(AudioListener::volume, 0.f);
    // `volume` is static and still holds the 0 that came from the stored 7, so it is put back to
    // full for whatever runs next.
    AudioListener::volume = 1.f;
}

TEST_F(MenuTest, SelectingALevelHighlightsOnlyItsButtonAndZeroHighlightsNone) {
    MenuController* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->levelBtns.size(), 20u);
    // Written after the menu is open, yet level 3 can be pressed below, so the level buttons must
    // take their locks from the store later than the menu's loading.
    SaveStore::SetInt(SavedKeys::LevelsCleared, 5);
    ClickAt("Canvas/MainMenu/Play");
    ClickAt("Canvas/MissionSelection/Campaign1");
    EXPECT_FALSE(Shown("Canvas/LevelSelection/Next")) << "no level chosen yet";
    ClickAt("Canvas/LevelSelection/Pages/Page1/Level3");
    EXPECT_EQ(Globals::currentLevelNumber, 3);
    EXPECT_TRUE(Shown("Canvas/LevelSelection/Next"));
    auto lit = [&] {
        std::vector<int> on;
        for (auto& b : menu->levelBtns)
            if (b->selectedCircle->activeSelf()) on.push_back(b->levelNumber);
        return on;
    };
    EXPECT_EQ(lit(), std::vector<int>{3});
    menu->levelSelected(0);
    EXPECT_EQ(lit(), std::vector<int>{});
    EXPECT_EQ(Globals::currentLevelNumber, 0);
}

TEST_F(MenuTest, UnlockTableOfTheLevelButtonsAndTheSecondCampaign) {
    struct Case {
        int levelsCleared;   // -1: never saved
        int highestOpen;
        bool campaign2Open;
    };
    // The highest open level is the cleared count plus one, capped at the 20 buttons: 4 gives 5,
    // 19 gives 20, and 20 stays at 20. Only the last case opens the second campaign. A key never
    // saved behaves like 0.
    const Case cases[] = {{-1, 1, false}, {0, 1, false}, {4, 5, false}, {19, 20, false}, {20, 20, true}};
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        if (c.levelsCleared >= 0) SaveStore::SetInt(SavedKeys::LevelsCleared, c.levelsCleared);
        MenuController* menu = OpenMenu();
        ClickAt("Canvas/MainMenu/Play");
        EXPECT_EQ(Entity::Find("Canvas/MissionSelection/Campaign2")->GetComponent<Button>()->interactable, c.campaign2Open)
            << "cleared " << c.levelsCleared;
        EXPECT_EQ(Shown("Canvas/MissionSelection/Campaign2/Lock"), !c.campaign2Open);
        ClickAt("Canvas/MissionSelection/Campaign1");
        for (auto& b : menu->levelBtns) {
            bool open = b->levelNumber <= c.highestOpen;
            EXPECT_EQ(b->GetComponent<Button>()->interactable, open) << "level " << b->levelNumber << ", cleared " << c.levelsCleared;
            EXPECT_EQ(b->lockImage->activeSelf(), !open) << "level " << b->levelNumber;
        }
    }
}

TEST_F(MenuTest, TheWholeWayFromTheMenuIntoTheChosenMissionAndBack) {
    SaveStore::SetInt(SavedKeys::LevelsCleared, 1);
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    OpenMenu();
    ClickAt("Canvas/MainMenu/Play");
    ClickAt("Canvas/MissionSelection/Campaign1");
    ClickAt("Canvas/LevelSelection/Pages/Page1/Level2");
    // Taken before the click because the click itself may use up time. The step below subtracts
    // whatever has passed, so one check falls 3.8 s after this moment and the next at 4.1 s,
    // either side of the hand-over.
    const double handOverAt = Time::timeAsDouble;
    ClickAt("Canvas/LevelSelection/Next");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    StepSeconds(float(handOverAt + 3.8 - Time::timeAsDouble));
    EXPECT_FALSE(Shown("Canvas/CharacterSelection"));
    StepSeconds(0.3f);
    EXPECT_FALSE(Shown("Canvas/Loading"));
    ASSERT_TRUE(Shown("Canvas/CharacterSelection")) << "the hand-over opens the characters after 4 s";
    EXPECT_TRUE(CloseAdvert()) << "and asks for another interstitial";
    ClickAt("Canvas/CharacterSelection/Start");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    // 2.1 s is past the loading screen's two seconds but short of the scene change; another second
    // makes 3.1 s, and the mission is active.
    StepSeconds(2.1f);
    EXPECT_FALSE(Shown("Canvas/Loading")) << "hidden for the last second";
    EXPECT_EQ(Scenes::Active()->name(), "Main Menu");
    StepSeconds(1.f);
    ASSERT_EQ(Scenes::Active()->name(), "Gameplay1");
    EXPECT_EQ(Globals::currentLevelNumber, 2);
    EXPECT_EQ(MenuController::Instance, nullptr);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // Home from the mission: the menu again, unpaused, main menu shown.
    Time::timeScale = 0.f;
    StepSeconds(1.5f);
    Press("GameController", "OnHomeButton");
    StepFrames(3);
    ASSERT_EQ(Scenes::Active()->name(), "Main Menu");
    // The test froze time at 0 before going home, so 1 here shows that the way back resets it.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
}

TEST_F(MenuTest, TheMissionListLeadsThroughTheSecondCharacterScreenIntoTheNightCampaign) {
    // 20 cleared levels are what the second campaign requires, and the mission picked from the
    // list is the stored 3.
    SaveStore::SetInt(SavedKeys::LevelsCleared, 20);
    SaveStore::SetInt(SavedKeys::UnlockedMission, 3);
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    OpenMenu();
    ClickAt("Canvas/MainMenu/Play");
    ClickAt("Canvas/MissionSelection/Campaign2");
    ClickAt("Canvas/LevelSelection2/List/Mission3");
    ASSERT_TRUE(StepUntil(3.f, [&] { return Shown("Canvas/LevelSelection2/MissionPopUp/Play"); }));
    StepSeconds(1.f);
    ClickAt("Canvas/LevelSelection2/MissionPopUp/Play");
    // The result is ignored, unlike in the test before: an advert that happens to be up is closed
    // so that the walk can go on.
    CloseAdvert();
    ASSERT_TRUE(StepUntil(6.f, [&] { return Shown("Canvas/CharacterSelection2"); }));
    EXPECT_FALSE(Shown("Canvas/CharacterSelection")) << "not the day campaign's screen";
    CloseAdvert();
    ClickAt("Canvas/CharacterSelection2/PickDiver");
    ClickAt("Canvas/CharacterSelection2/Start");
    ASSERT_TRUE(StepUntil(5.f, [&] { return Scenes::Active() && Scenes::Active()->name() == "Gameplay3"; }));
    EXPECT_EQ(Globals::currentLevelNumber, 3) << "the mission of the list";
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::CurrentMission, 0), 3);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::SelectChracter, -1), 1);
}

}  // namespace
}  // namespace vk::test
