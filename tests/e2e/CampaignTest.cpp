// Every mission of both campaigns (day and night), played headless by the bot from a fresh store: each one
// is its own test so they run side by side. A mission that cannot be won (a level that does
// not load, a door that never opens, a swim that never ends) fails here by number.
#include <filesystem>
#include <fstream>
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

// The whole campaign from the splash, as one player would go: the menu, twenty missions through
// the result screen's next button and, after 15, home and the next level's button. The run ends
// at the menu; its total, the save and the balances the menu showed must agree.
TEST(CampaignRun, FromTheSplashTheBotWinsAllTwentyMissionsAndTheSaveAgrees) {
    TempDir data("campaign-run");
    const std::string vornek = std::string(VORNEK_BINARY_DIR) + "/vornek";
    ChildProcess run({vornek, "--headless", "--campaign", "--data-dir", data.path().string(), "--assets",
                      std::string(VORNEK_TESTS_DIR) + "/../assets", "--trace", (data / "trace.jsonl").string()},
                     true, data / "out.txt");
    run.Wait();
    const std::string out = run.Output();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(campaign summary: result=(\w+) missions_won=(\d+) of 20 .* levels_cleared=(\d+) dollars=(\d+) cash=(\d+) gold=(\d+))")))
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(m[1].str(), "won");
    EXPECT_EQ(m[2].str(), "20");
    EXPECT_EQ(run.ExitCode(), 0);
    int wins = 0;
    for (int n = 1; n <= 20; ++n) wins += std::regex_search(out, std::regex("result=won mission=" + std::to_string(n) + " "));
    EXPECT_EQ(wins, 20) << "one won summary line per mission";

    auto saved = [&](const char* key) {
        ChildProcess get({vornek, "prefs", "get", key, "--data-dir", data.path().string()}, false);
        get.Wait();
        std::string value = get.Output();
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
        return value;
    };
    EXPECT_EQ(saved("LevelsCleared"), "20");
    EXPECT_EQ(m[3].str(), "20");
    EXPECT_EQ(saved("Dollars"), m[4].str());
    EXPECT_EQ(saved("TotalCash"), m[5].str());
    EXPECT_EQ(saved("TotalGold"), m[6].str());

    // The balances the menu showed at the end are the ones saved.
    std::ifstream trace(data / "trace.jsonl");
    std::string line, balances;
    while (std::getline(trace, line))
        if (line.find("\"bot_menu_balances\"") != std::string::npos) balances = line;
    EXPECT_NE(balances.find("\"cash\":" + m[5].str()), std::string::npos) << balances;
    EXPECT_NE(balances.find("\"gold\":" + m[6].str()), std::string::npos) << balances;
}

}  // namespace
}  // namespace vk::test
