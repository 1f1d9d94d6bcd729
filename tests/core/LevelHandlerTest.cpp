/*
 * Drives a level through the mission fixture and checks what it does with its scenery, its enemy
 * waves and its kill count. The tests build a mission, fill in the level's fields, report kills or
 * step the clock, then read object states, counters and trace events. Fields the level uses as it
 * wakes must be set between BuildMission with wake off and Wake(); the waves and the swim kit are
 * set on a level already awake.
 */
#include "core/MissionFixture.h"

namespace vk::test {
namespace {

class LevelTest : public MissionTest {
protected:
    // Only the first wave starts active, so a later one found active was switched on by the level.
    // The index list holds the kills needed per wave: with {3, 4} the third kill ends wave 0.
    void Waves(std::vector<int> index, int count) {
        for (int i = 0; i < count; ++i) {
            Entity* w = Make("Wave" + std::to_string(i));
            w->SetActive(i == 0);
            level->EnemyWaves.push_back(w);
        }
        level->WavesIndex = std::move(index);
    }
    void Kill(int n) {
        for (int i = 0; i < n; ++i) level->UpdateEnemyKillCount();
    }
};

TEST_F(LevelTest, TheLevelHidesItsObjectsWhenCreatedAndAFirstPersonLevelShowsOthersHalfASecondIn) {
    BuildMission(0, false);
    Entity* hidden = Make("Scenery");
    Entity* shown = Make("FirstPersonHands");
    shown->SetActive(false);
    level->ObjsToHide = {hidden};
    level->ObjsToShow = {shown};
    level->isFPSLevel = true;
    EXPECT_TRUE(hidden->activeSelf());
    Wake();  // the controller activates the mission's level, which wakes
    EXPECT_FALSE(hidden->activeSelf()) << "hidden as the level is created";
    StepSeconds(0.45f);
    EXPECT_FALSE(shown->activeSelf());
    StepSeconds(0.1f);
    EXPECT_TRUE(shown->activeSelf()) << "shown 0.5 s into a first-person level";
}

TEST_F(LevelTest, AThirdPersonLevelShowsNothingExtra) {
    BuildMission(0, false);
    Entity* shown = Make("FirstPersonHands");
    shown->SetActive(false);
    level->ObjsToShow = {shown};
    Wake();
    StepSeconds(1.f);
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(LevelTest, WaveOneFollowsTheThirdKillByOneAndAHalfSecondsAndNoThirdWaveComes) {
    // A total of 10 keeps the seven kills below from completing the mission.
    BuildMission(10);
    Waves({3, 4}, 2);
    Kill(3);
    EXPECT_EQ(level->currentWave, 1);
    EXPECT_EQ(level->enemyKilledInWave, 0);
    // 1.4 s and then 0.2 s more bracket the 1.5 s delay: wave 1 must still be off at 1.4 and on by
    // 1.6.
    StepSeconds(1.4f);
    EXPECT_FALSE(level->EnemyWaves[1]->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(level->EnemyWaves[1]->activeSelf());
    // These four reach the second entry of {3, 4}, but only two waves exist, so the wave number
    // stays 1 and the count stays at 4 instead of returning to 0.
    Kill(4);
    EXPECT_EQ(level->currentWave, 1) << "the seventh kill finds no wave after the last";
    EXPECT_EQ(level->enemyKilledInWave, 4);
}

TEST_F(LevelTest, TheKillThatReachesTheTotalCompletesTheMissionAndLaterKillsChangeNothing) {
    BuildMission(7);
    Kill(6);
    EXPECT_FALSE(gc->missionEnded());
    EXPECT_EQ(level->getRemainingEnemies(), 1);
    Kill(1);
    EXPECT_TRUE(gc->missionEnded());
    EXPECT_EQ(level->getRemainingEnemies(), 0);
    Kill(1);
    EXPECT_EQ(level->killedEnemies, 8);
    // Time for delayed completion work to run, so a second completion caused by the eighth kill
    // would show in the count.
    StepSeconds(2.5f);
    EXPECT_EQ(Count("mission_complete"), 1);
    EXPECT_EQ(Count("result"), 0) << "no MissionCompleted panel in this HUD";
}

TEST_F(LevelTest, WithTheSwimKitTheLastKillRevealsItInsteadOfCompleting) {
    BuildMission(2);
    level->isLevelTwo = true;
    level->cylinder = Make("Cylinder");
    level->cylinderMsg = Make("Message");
    level->cylinder->SetActive(false);
    level->cylinderMsg->SetActive(false);
    Kill(2);
    EXPECT_TRUE(level->cylinder->activeSelf());
    EXPECT_TRUE(level->cylinderMsg->activeSelf());
    EXPECT_FALSE(gc->missionEnded());
}

TEST_F(LevelTest, AKillObjectiveLevelWritesTheCounterAndOthersLeaveItAlone) {
    for (bool kill : {true, false}) {
        // Each round builds a new mission in the same world; level and ui then point to the new
        // one.
        BuildMission(5, false);
        level->isKillEnemies = kill;
        auto* killed = Make("Killed")->AddComponent<Text>();
        auto* total = Make("Total")->AddComponent<Text>();
        ui->killedEnemies = killed;
        ui->totalEnemies = total;
        Wake();
        StepFrames(1);
        EXPECT_EQ(total->text, kill ? " / 5" : "");
        Kill(2);
        EXPECT_EQ(killed->text, "2") << "kills reported to any level update the HUD through the controller";
    }
}

}  // namespace
}  // namespace vk::test
