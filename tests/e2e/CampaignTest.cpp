// Every mission of both campaigns (day and night), played headless by the bot from a fresh store: each one
// is its own test so they run side by side. A mission that cannot be won (a level that does
// not load, a door that never opens, a swim that never ends) fails here by number.
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace vk::test {
namespace {

struct CampaignMission {
    const char* scene;
    int mission;
};

void PrintTo(const CampaignMission& m, std::ostream* os) { *os << m.scene << " mission " << m.mission; }

class Campaign : public ::testing::TestWithParam<CampaignMission> {};

TEST_P(Campaign, TheBotWinsTheMissionFromAFreshStore) {
    const CampaignMission m = GetParam();
    TempDir data("campaign");
    ChildProcess run({std::string(VORNEK_BINARY_DIR) + "/vornek", "--headless", "--scene", m.scene, "--mission",
                      std::to_string(m.mission), "--bot", "--seed", "1", "--data-dir", data.path().string(),
                      "--assets", std::string(VORNEK_TESTS_DIR) + "/../assets"},
                     true, data / "out.txt");
    run.Wait();
    const std::string out = run.Output();
    const std::string summary = out.substr(std::min(out.find("bot summary:"), out.size()));
    EXPECT_EQ(run.ExitCode(), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_TRUE(std::regex_search(summary, std::regex("result=won mission=" + std::to_string(m.mission) + " ")))
        << "mission " << m.mission << " of " << m.scene << ": " << summary.substr(0, summary.find('\n'));
}

std::vector<CampaignMission> AllMissions() {
    std::vector<CampaignMission> all;
    for (const char* scene : {"Gameplay1", "Gameplay3"})
        for (int n = 1; n <= 20; ++n) all.push_back({scene, n});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Missions, Campaign, ::testing::ValuesIn(AllMissions()),
                         [](const ::testing::TestParamInfo<CampaignMission>& info) {
                             return std::string(info.param.scene) + "_Mission" + std::to_string(info.param.mission);
                         });

}  // namespace
}  // namespace vk::test
