/*
 * Takes a mission through GameController from its start to its result pop-up, and tests the
 * free-health offer and the unlocking of bought guns along the way. A test that needs a certain
 * mission or the adverts sets them up before BuildMission; one that must change the controller
 * first passes false and calls Wake itself. Outcomes are read from the pop-ups, the saved store,
 * the logged events and Time::timeScale, which is 0 while a pop-up is open and 1 once it is
 * closed.
 */
#include <algorithm>

#include "core/MissionFixture.h"
#include "core/SavedKeys.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"

namespace vk::test {
namespace {

// One mission per case, each in a fresh world.
struct OutroCase {
    int mission;
    float wait;  ///< Seconds from the last cover to the result pop-up.
    int next;    ///< The mission the pop-up's next button goes to.
};

class OutroTest : public MissionTest, public ::testing::WithParamInterface<OutroCase> {};

TEST_P(OutroTest, ThePopUpWaitsItsOutroAndNextGoesOnWrappingAfterFifteen) {
    const OutroCase c = GetParam();
    Globals::currentLevelNumber = c.mission;
    BuildMission(0, false);
    // Twenty entries of the same level give every mission number in the table a level to start
    // with. The list has to be filled before Wake, since the level is picked at the start.
    gc->levels.assign(20, gc->levels.front());
    Wake();
    StepFrames(1);
    gc->OnMissionComplete();
    EXPECT_FALSE(gc->HUD->activeSelf()) << "the HUD hides at once";
    // The wait is closed in from both sides: for 2 seconds the pop-up must be absent at 1.9 and
    // present at 2.05.
    StepSeconds(c.wait - 0.1f);
    EXPECT_FALSE(completePopup->activeSelf()) << "not yet";
    StepSeconds(0.15f);
    EXPECT_TRUE(completePopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.f);
    gc->OnNextButton();
    EXPECT_EQ(Globals::currentLevelNumber, c.next);
    EXPECT_EQ(Time::timeScale, 1.f) << "the button lets time run again";
}
// Missions 5, 6, 13, 14 and 15 wait 8 seconds and the others listed wait 2, with neighbours on
// both sides of each change. Next is the mission plus one up to 14; 15, 16 and 20 all go back to
// 1.
INSTANTIATE_TEST_SUITE_P(Missions, OutroTest,
                         ::testing::Values(OutroCase{1, 2.f, 2}, OutroCase{4, 2.f, 5}, OutroCase{5, 8.f, 6},
                                           OutroCase{6, 8.f, 7}, OutroCase{7, 2.f, 8}, OutroCase{12, 2.f, 13},
                                           OutroCase{13, 8.f, 14}, OutroCase{14, 8.f, 15}, OutroCase{15, 8.f, 1},
                                           OutroCase{16, 2.f, 1}, OutroCase{20, 2.f, 1}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

TEST_F(MissionTest, StartLogsTheMissionAndPicksItsLevel) {
    AddAds();
    Globals::currentLevelNumber = 1;
    BuildMission();
    EXPECT_EQ(Names("analytics"), std::vector<std::string>{"MissionStart_Level_1"});
    EXPECT_EQ(gc->currentLevel.get(), level);
    EXPECT_TRUE(level->entity()->activeSelf());
    EXPECT_EQ(gc->weaponType, WeaponType::M1911) << "CurrentGun never saved";
    EXPECT_EQ(gc->GetSelcetedCharacterIndex(), 0);
}

// The level list stays as the fixture built it, with nothing for mission 4, so the controller
// keeps no level, leaves the existing one switched off and logs exactly one error.
TEST_F(MissionTest, AMissionWithoutALevelStopsWithAnErrorLine) {
    Globals::currentLevelNumber = 4;
    BuildMission();
    EXPECT_EQ(gc->currentLevel.get(), nullptr);
    EXPECT_FALSE(level->entity()->activeSelf());
    ASSERT_EQ(log.Errors().size(), 1u);
}

// Both characters are switched off before Wake, so A can be active afterwards only if the
// controller chose it.
TEST_F(MissionTest, TheFirstCharacterIsActivatedWhenNoneWasChosen) {
    BuildMission(0, false);
    Entity* a = Make("A");
    Entity* b = Make("B");
    a->SetActive(false);
    b->SetActive(false);
    gc->playerChracters = {a, b};
    Wake();
    StepFrames(1);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

class MissionEndTest : public MissionTest, public ::testing::WithParamInterface<bool> {};

// After the first report both kinds are sent again, so a repeat and a contradiction are each
// ignored. A second payment would show as 40 dollars instead of 20.
TEST_P(MissionEndTest, AMissionEndsOnceWhateverReportsFollow) {
    const bool completeFirst = GetParam();
    BuildMission(4);
    if (completeFirst) gc->OnMissionComplete();
    else gc->OnMissionFailed();
    gc->OnMissionComplete();
    gc->OnMissionFailed();
    StepSeconds(2.5f);
    EXPECT_EQ(Count("mission_complete") + Count("mission_failed"), 1);
    EXPECT_EQ(completePopup->activeSelf(), completeFirst);
    EXPECT_EQ(failPopup->activeSelf(), !completeFirst);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, 0), completeFirst ? 20 : 0) << "dollars paid at most once";
    EXPECT_EQ(Time::timeScale, 0.f) << "the result pop-up freezes time";
}
INSTANTIATE_TEST_SUITE_P(CompleteOrFailedFirst, MissionEndTest, ::testing::Bool());

// The callback is called directly, so no video has to play. Payment needs both Completed and
// Health; any other pair still closes the pop-up and lets time run.
TEST_F(MissionTest, TheFreeHealthRewardIsPaidOnlyForACompletedHealthVideo) {
    struct Case { RewardVideoResults result; RewardType type; bool paid; };
    const Case cases[] = {
        {RewardVideoResults::Completed, RewardType::Health, true},
        {RewardVideoResults::Skipped, RewardType::Health, false},
        {RewardVideoResults::Failed, RewardType::Health, false},
        {RewardVideoResults::Completed, RewardType::Cash, false},
        {RewardVideoResults::Completed, RewardType::Grenades, false},
    };
    AddAds();
    BuildMission();
    for (const Case& c : cases) {
        player->hitPoints = 40.f;
        hpText->text = " 40";
        // Each case ends with the offer's button hidden, so it is shown again along with the low
        // hit points.
        healthButton->SetActive(true);
        gc->ShowFreeHealthPopup();
        ASSERT_EQ(Time::timeScale, 0.f);
        ASSERT_TRUE(healthPopup->activeSelf());
        gc->AdsManager_Instance_OnRewardedVideoCallBack(c.result, c.type, 100);
        EXPECT_EQ(player->hitPoints, c.paid ? 100.f : 40.f) << int(c.result) << "/" << int(c.type);
        EXPECT_EQ(hpText->text, c.paid ? " 100" : " 40");
        EXPECT_FALSE(healthPopup->activeSelf());
        EXPECT_FALSE(healthButton->activeSelf()) << "the offer is gone for the rest of the mission";
        EXPECT_EQ(Time::timeScale, 1.f);
    }
    EXPECT_EQ(Count("analytics") - 1, 1) << "one refill event (after the start event)";
}

// Asking twice must not register the handler twice, or one video would refill and log twice.
TEST_F(MissionTest, TheStandInVideoRefillsOnceAndTheHandlerIsHeldAtMostOnce) {
    AddAds();
    BuildMission();
    player->hitPoints = 25.f;
    gc->ShowFreeHealthPopup();
    gc->TakeFreeHealth();
    gc->TakeFreeHealth();
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 1);
    StepSeconds(5.5f);  // the 5 s video plays in real time while the game is frozen
    EXPECT_EQ(player->hitPoints, 100.f);
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 0) << "the handler removed itself";
    EXPECT_EQ(Time::timeScale, 1.f);
    std::vector<std::string> names = Names("analytics");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Health_refilled_after_watching_AD"), 1);
}

// AddAds is not called here, so taking the offer starts nothing and the game stays frozen. Closing
// the pop-up lets time run again without paying.
TEST_F(MissionTest, WithoutTheAdvertServiceThePopupStillClosesWithItsButton) {
    BuildMission();
    player->hitPoints = 30.f;
    gc->ShowFreeHealthPopup();
    gc->TakeFreeHealth();
    StepSeconds(1.f);
    EXPECT_TRUE(healthPopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.f);
    gc->HideFreeHealthPopup();
    EXPECT_FALSE(healthPopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(player->hitPoints, 30.f);
}

TEST_F(MissionTest, PurchasedGunsAreUnlockedBySavedSlotOnly) {
    BuildMission();
    Entity* set = Make("Weapons");
    auto* weapons = set->AddComponent<WeaponManager>();
    for (int i = 0; i < 8; ++i) {
        Entity* w = Make("W" + std::to_string(i), set->transform());
        // Starts as false, so a true found later was set by the unlocking.
        w->AddComponent<Weapon>()->addsToTotalWeaps = false;
        weapons->weaponOrder.push_back(w);
    }
    player->weaponManager = weapons;
    gc->fpsPlayer = player;
    // The saved value is the weapon's number and the key is just the slot: slots 1 and 4 hold 3
    // and 6, so weapons 3 and 6 unlock while 1 and 4 stay locked.
    SaveStore::SetInt(SavedKeys::Guns(1), 3);
    SaveStore::SetInt(SavedKeys::Guns(4), 6);
    gc->UnlockPurchaseGuns();
    for (int i = 0; i < 8; ++i) {
        bool unlocked = i == 3 || i == 6;
        EXPECT_EQ(weapons->WeaponAt(i)->haveWeapon, unlocked) << "weapon " << i;
        EXPECT_EQ(weapons->WeaponAt(i)->addsToTotalWeaps, unlocked) << "weapon " << i;
    }
    EXPECT_EQ(weapons->totalWeapons(), 2);
}

}  // namespace
}  // namespace vk::test
