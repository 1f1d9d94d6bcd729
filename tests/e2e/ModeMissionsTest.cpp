// The special missions end to end: the bot wins the skydive (mission 5), the swim (mission
// 11) and the raid that ends at a swim kit (mission 8) with the real executable, through the
// on-screen controls, and the trace tells the story of each.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldFixture.h"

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
                                          "metal_touched", "swim_exit", "mission_complete", "mission_failed"};
    std::vector<Case> cases{
        {5, {"skydive_jump", "parachute_opened", "touchdown:target", "mission_complete", "handover"}},
        {11, {"swim_started", "swim_exit", "mission_complete"}},
        {8, {"swim_exit", "mission_complete"}}};  // the last kill reveals the kit, the kit ends the raid
    // The three run side by side, each writing its own log file.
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

}  // namespace
}  // namespace vk::test
