// The special missions end to end: the bot wins the skydive with its fight on the ground
// (mission 5), the swim (mission 11), the raid that ends at a swim kit (mission 8) and the two
// later skydives (13 from the door, 17 onto the peak) with the real executable, through the
// on-screen controls, and the trace tells the story of each; a diver who jumps over the sea and
// never opens the parachute fails mission 5 with the failure pop-up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/UIController.h"
#include "modes/SkyDiver.h"
#include "modes/SkyDiverUI.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

/// The names of the trace's events in order, with the "where" of each touchdown appended.
std::vector<std::string> Story(const fs::path& trace, const std::vector<std::string>& wanted) {
    std::vector<std::string> story;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        for (const std::string& w : wanted)
            if (line.find("\"event\":\"" + w + "\"") != std::string::npos) {
                std::string item = w;
                if (auto at = line.find("\"where\":\""); at != std::string::npos)
                    item += ":" + line.substr(at + 9, line.find('"', at + 9) - at - 9);
                story.push_back(item);
            }
    return story;
}

TEST(ModeMissions, TheBotWinsTheSkydiveTheSwimAndTheSwimKitRaidThroughTheControls) {
    TempDir folder("modes-wins");
    const fs::path dir = folder.path();
    struct Case { int mission; std::vector<std::string> story; };
    const std::vector<std::string> wanted{"skydive_jump", "parachute_opened", "touchdown", "handover", "swim_started",
                                          "metal_touched", "swim_exit", "encounter_started", "mission_complete",
                                          "mission_failed"};
    std::vector<Case> cases{
        // The touchdown hands over to the fight at the landing spot, whose last kill wins.
        {5, {"skydive_jump", "parachute_opened", "touchdown:target", "handover", "encounter_started", "mission_complete"}},
        {11, {"swim_started", "swim_exit", "mission_complete"}},
        {8, {"swim_exit", "mission_complete"}},  // the last kill reveals the kit, the kit ends the raid
        // The eight-second outro outlasts the hand-over: the player stands where the diver landed.
        {13, {"skydive_jump", "parachute_opened", "touchdown:target", "mission_complete", "handover"}},
        {17, {"skydive_jump", "parachute_opened", "touchdown:target", "mission_complete"}}};
    // They run side by side, each writing its own log file.
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (const Case& c : cases) {
        std::string m = std::to_string(c.mission);
        runs.push_back(std::make_unique<ChildProcess>(
            VornekArgs({"--headless", "--scene", "Gameplay1", "--mission", m, "--bot", "--data-dir", (dir / ("save" + m)).string(),
                        "--trace", (dir / ("m" + m + ".jsonl")).string()}),
            true, dir / ("m" + m + ".log")));
    }
    for (auto& r : runs) r->Wait();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string m = std::to_string(cases[i].mission);
        SCOPED_TRACE("mission " + m);
        const std::string& out = runs[i]->Output();
        EXPECT_EQ(runs[i]->ExitCode(), 0) << out;
        EXPECT_NE(out.find("bot summary: result=won mission=" + m), std::string::npos) << out;
        EXPECT_EQ(Story(dir / ("m" + m + ".jsonl"), wanted), cases[i].story);
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
}

class SkydiveMission : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 5;
        world.SetTraceSink([this](const std::string& e, const Value& f) {
            events.push_back(e);
            if (e == "touchdown") where.push_back(f.find("where")->asString());
        });
    }
    std::vector<std::string> events, where;
};

TEST_F(SkydiveMission, ADiverWhoLetsGoOverTheSeaFailsTheMission) {
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    auto* diver = ::SkyDiver::SkyDiver::Instance();
    ASSERT_NE(diver, nullptr);
    ASSERT_TRUE(StepUntil(40.f, [&] { return diver->readyToJump(); })) << "the flight reaches the drop point";
    diver->uiController->HideLevel1StartPopup();
    ASSERT_TRUE(Press("Level5/SkydiveCanvas/JumpButton", "Press"));
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(StepUntil(30.f, [&] { return gc->missionEnded(); }));
    EXPECT_EQ(where, std::vector<std::string>{"water"});
    EXPECT_EQ(std::count(events.begin(), events.end(), "parachute_opened"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_failed"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "handover"), 0);
    EXPECT_TRUE(StepUntil(1.f, [&] { return gc->uiController->missionFailPopup->activeSelf(); }));
    EXPECT_FALSE(gc->uiController->missionCompletePopup->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk::test
