// The freighter raid headless: the bot wins mission 6 from a fresh store with the real
// executable, killing every enemy the level counts (the last through the kill-cam); a player who stands still at the bow is
// found by a patrol, shot down, and the mission fails with its pop-up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/UIController.h"
#include "enemies/ShipEnemy.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/store/SaveStore.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(ShipRaid, TheBotWinsMissionSixFromAFreshStore) {
    TempDir folder("ship-wins");
    const fs::path dir = folder.path();
    int code = RunVornek({"--headless", "--scene", "Gameplay1", "--mission", "6", "--bot", "--data-dir", (dir / "save").string(),
                    "--trace", (dir / "trace.jsonl").string()},
                   dir / "run.log");
    std::string out = ReadFile(dir / "run.log"), trace = ReadFile(dir / "trace.jsonl");
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("result=won mission=6"), std::string::npos) << out;
    EXPECT_NE(out.find("kills=8"), std::string::npos);
    EXPECT_EQ(Count(trace, R"("event":"enemy_killed")"), 8);
    EXPECT_EQ(Count(trace, R"("event":"mission_complete")"), 1);
    EXPECT_GE(Count(trace, R"("event":"enemy_alerted")"), 4);
    EXPECT_NE(trace.find(R"("by":"comrade")"), std::string::npos) << "the alarm spread";
    // The shot at the last enemy with the crosshair on it is the kill-cam; every one ends.
    EXPECT_GE(Count(trace, R"("event":"killcam_started")"), 1);
    EXPECT_EQ(Count(trace, R"("event":"killcam_started")"), Count(trace, R"("event":"killcam_ended")"));
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

class IdleOnTheFreighter : public WorldTest {};

TEST_F(IdleOnTheFreighter, APatrolFindsAnIdlePlayerAndTheMissionFails) {
    SaveStore::DeleteAll();
    Globals::currentLevelNumber = 6;
    std::vector<std::string> events;
    world.SetTraceSink([&](const std::string& e, const Value&) { events.push_back(e); });
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->currentLevel && gc->currentLevel->isKillEnemies);
    EXPECT_EQ(gc->pathType, PathType::Free) << "a kill-objective mission is played on foot";
    for (int frame = 0; frame < 60 * 240 && !gc->missionEnded(); ++frame) StepFrames(1);
    ASSERT_TRUE(gc->missionEnded()) << "hit points left: " << gc->fpsPlayer->hitPoints;
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_failed"), 1);
    EXPECT_GE(std::count(events.begin(), events.end(), "enemy_alerted"), 1);
    EXPECT_EQ(gc->currentLevel->killedEnemies, 0);
    StepFrames(2);
    EXPECT_TRUE(gc->uiController->missionFailPopup->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk::test
