/*
 * Checks what a finished mission pays, unlocks, saves and shows, along with the HUD's tutorial,
 * weapon icon and loading text. Most tests run a table of cases: each round clears the save,
 * builds a mission, ends it, and compares the stored values with the expected ones. Rewards and
 * unlocks are saved at the moment of completion, while the pop-up only shows them after a wait.
 * The rounds share one world, so the save, the time scale, the mission number and the controller's
 * static instance carry over unless a round sets them again.
 */
#include <climits>

#include "core/Loading.h"
#include "core/MissionCompleted.h"
#include "core/MissionFixture.h"
#include "core/SavedKeys.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

class ResultTest : public MissionTest {
protected:
    /// Adds the MissionCompleted panel (with texts and three stars) to the complete pop-up.
    void AddCompletePanel() {
        panel = completePopup->AddComponent<Vornek::MissionCompleted>();
        panel->cashText = Make("Cash", completePopup->transform())->AddComponent<Text>();
        panel->goldText = Make("Gold", completePopup->transform())->AddComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            Entity* s = Make("Star" + std::to_string(i), completePopup->transform());
            // Stars start dark, so each one found active was lit by the panel.
            s->SetActive(false);
            panel->stars.push_back(s->AddComponent<Image>());
        }
    }
    int LitStars() const {
        int n = 0;
        for (auto& s : panel->stars) n += s->entity()->activeSelf();
        return n;
    }
    Vornek::MissionCompleted* panel = nullptr;
};

TEST_F(ResultTest, RewardsAndStarsFollowKillsHeadHitsAndHitPoints) {
    struct Case { int kills, heads; float hp; int cash, gold, stars; };
    // Cash is 50 x kills x head hits and gold is 5 x head hits: 12 kills with 3 heads give 1800
    // and 15. Stars come one each for hit points above 30, hit points above 70, and at least two
    // head hits, so 80 hit points with 3 heads earn three.
    const Case cases[] = {
        {12, 3, 80.f, 1800, 15, 3},
        {12, 1, 50.f, 600, 5, 1},
        {12, 0, 100.f, 0, 0, 2},
        {0, 4, 100.f, 0, 20, 3},
        {5, 2, 30.f, 500, 10, 1},   // exactly 30: no hit-point star
        {5, 1, 70.f, 250, 5, 1},    // exactly 70: one hit-point star; one head hit earns none
        {5, 2, 70.1f, 500, 10, 3},
        {1, 1, 0.f, 50, 5, 0},
    };
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        Time::timeScale = 1.f;  // the last case's pop-up stopped time
        BuildMission(0, false);
        AddCompletePanel();
        level->levelKilledEnemies = c.kills;
        level->headShotKilled = c.heads;
        player->hitPoints = c.hp;
        Wake();
        gc->fpsPlayer = player;
        // Nothing here removes the controllers of earlier rounds, so the static instance is
        // pointed at this round's by hand.
        GameController::_instance = gc;
        StepFrames(1);
        SCOPED_TRACE("kills " + std::to_string(c.kills) + " heads " + std::to_string(c.heads) + " hp " + std::to_string(c.hp));
        gc->OnMissionComplete();
        // Paid the moment the mission completes, before the outro: quitting now keeps it.
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), SavedKeys::TotalCashDefault + c.cash);
        // The fallback of -1 makes a key that was never written fail the check instead of passing
        // as a default.
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalGold, -1), SavedKeys::TotalGoldDefault + c.gold);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::UnlockedMission, -1), 2);
        EXPECT_FALSE(completePopup->activeSelf());
        // In the first case 80 becomes 20, which would leave one star instead of three if the
        // panel read the hit points only now.
        player->hitPoints = 100.f - c.hp;  // hits taken during the outro change no star
        // The wait depends on the mission number, so it is asked from the controller; 0.1 s more
        // carries the clock past it.
        StepSeconds(GameController::MissionCompleteWait(Globals::currentLevelNumber) + 0.1f);
        ASSERT_TRUE(completePopup->activeSelf());
        EXPECT_EQ(panel->cashText->text, std::to_string(c.cash));
        EXPECT_EQ(panel->goldText->text, std::to_string(c.gold));
        EXPECT_EQ(LitStars(), c.stars);
        // Shown, not paid twice.
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), SavedKeys::TotalCashDefault + c.cash);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::UnlockedMission, -1), 2);
        EXPECT_EQ(Time::timeScale, 0.f);
    }
}

TEST_F(ResultTest, TheNextMissionUnlocksOnlyFromTheFrontierOfTheList) {
    struct Case { int current, unlocked, after; };
    // An unlocked number at or below the current mission goes up by one, so mission 4 with 3
    // unlocked gives 4 and not 5. Replaying mission 2 with 5 unlocked leaves 5.
    const Case cases[] = {{1, 1, 2}, {3, 3, 4}, {4, 3, 4}, {2, 5, 5}};
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        SaveStore::SetInt(SavedKeys::CurrentMission, c.current);
        SaveStore::SetInt(SavedKeys::UnlockedMission, c.unlocked);
        BuildMission(0, false);
        AddCompletePanel();
        Wake();
        GameController::_instance = gc;
        // Called on the HUD controller directly, so the unlock is tested without the controller's
        // own completion steps.
        ui->OnMissionComplete("ok");
        StepFrames(1);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::UnlockedMission, -1), c.after) << "current " << c.current << " unlocked " << c.unlocked;
    }
}

TEST_F(ResultTest, CompletionAddsDollarsAlwaysAndRaisesLevelsClearedOnly) {
    struct Case { int mission, clearedBefore, total, clearedAfter, dollars; };
    // Dollars are 5 for each enemy in the level's total: 4 give 20 and 20 give 100. Levels cleared
    // keeps the larger of the old value and the mission number, so mission 3 leaves 5 while
    // mission 6 raises it to 6.
    const Case cases[] = {{3, 5, 4, 5, 20}, {6, 5, 20, 6, 100}, {1, 0, 0, 1, 0}};
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        SaveStore::SetInt(SavedKeys::LevelsCleared, c.clearedBefore);
        Globals::currentLevelNumber = c.mission;
        BuildMission(c.total, false);
        // The list gets as many entries as the mission number, all the same level, so the current
        // mission has one to use.
        gc->levels.assign(std::size_t(c.mission), level);
        Wake();
        GameController::_instance = gc;
        StepFrames(1);
        gc->OnMissionComplete();
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::LevelsCleared, -1), c.clearedAfter) << "mission " << c.mission;
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, -1), c.dollars) << "mission " << c.mission;
    }
}

TEST_F(ResultTest, PayoutSumsStopAtTheIntRange) {
    struct Case { int kills, heads, cashBefore, cashAfter, goldAfter; };
    // In the first case only 647 is left below INT_MAX, so a reward of 1800 must stop there. In
    // the last, 50 x INT_MAX x INT_MAX is too large even for a signed 64-bit integer, so widening
    // the product alone would not be enough.
    const Case cases[] = {
        {12, 3, 2147483000, INT_MAX, SavedKeys::TotalGoldDefault + 15},
        {100000, 100000, 0, INT_MAX, SavedKeys::TotalGoldDefault + 500000},  // the reward alone passes the range
        {INT_MAX, INT_MAX, 100, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        SaveStore::SetInt(SavedKeys::TotalCash, c.cashBefore);
        BuildMission(0, false);
        level->levelKilledEnemies = c.kills;
        level->headShotKilled = c.heads;
        Wake();
        GameController::_instance = gc;
        StepFrames(1);
        gc->OnMissionComplete();
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), c.cashAfter) << c.kills << " kills " << c.heads << " heads";
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalGold, -1), c.goldAfter) << c.kills << " kills " << c.heads << " heads";
    }
}

TEST_F(ResultTest, CompletionAndFailureLogTheirEventsWithTheMissionNumber) {
    AddAds();
    Globals::currentLevelNumber = 12;
    BuildMission(0, false);
    gc->levels.assign(12, level);
    // Waking logs the start event, so the advert adapter and mission number 12 have to be in place
    // before this.
    Wake();
    ui->OnMissionComplete("ok");
    ui->OnMissionFailed("lost");
    // The order counts as well. No frame is stepped, so each event must be logged within its own
    // call.
    std::vector<std::string> want{"MissionStart_Level_12", "GameComplete_Level_12", "GameFailed_Level_12"};
    EXPECT_EQ(Names("analytics"), want);
    EXPECT_TRUE(failPopup->activeSelf());
}

TEST_F(ResultTest, TheTutorialShowsOnMissionTwoOnly) {
    for (int mission : {1, 2, 3}) {
        Globals::currentLevelNumber = mission;
        BuildMission(0, false);
        gc->levels.assign(3, level);
        Entity* tutorial = Make("Tutorial");
        tutorial->SetActive(false);
        // Assigned before Wake(), so the HUD controller has the object by the time it decides
        // whether to show it.
        ui->tutorial = tutorial;
        Wake();
        StepFrames(1);
        EXPECT_EQ(tutorial->activeSelf(), mission == 2) << "mission " << mission;
    }
}

TEST_F(ResultTest, AWeaponWithoutAnIconKeepsTheOldOneButIsRecorded) {
    BuildMission();
    ui->iconImage = Make("Icon")->AddComponent<Image>();
    Sprite pistol = Sprite::Load("textures/hud/m1911.png");
    ASSERT_TRUE(pistol) << "the HUD's pistol icon should load";
    // Positions 0 and 1 hold empty sprites and only 2 has a picture. Below, 1 tests an empty entry
    // and 7 an index past the end of the list.
    ui->weaponIcons = {Sprite(), Sprite(), pistol};
    ui->ChangeWeaponIcon(2);
    EXPECT_EQ(ui->iconImage->sprite, pistol);
    for (int index : {1, 7}) {
        ui->ChangeWeaponIcon(index);
        EXPECT_EQ(ui->weaponIndex, index);
        EXPECT_EQ(ui->iconImage->sprite, pistol) << "position " << index << " has no icon";
    }
}

TEST(LoadingText, ProgressShowsAsATwoDigitPercentage) {
    // Two digits is a minimum, so 0.05 gets a leading zero and 1 gives three digits. The float
    // 0.9f lies just under 0.9, so cutting off a product taken in double would show 89.
    struct Case { float progress; const char* text; } cases[] = {
        {0.f, "00 %"}, {0.05f, "05 %"}, {0.5f, "50 %"}, {0.9f, "90 %"}, {1.f, "100 %"}};
    for (auto c : cases) EXPECT_EQ(Vornek::Loading::ProgressText(c.progress), c.text) << c.progress;
}

}  // namespace
}  // namespace vk::test
