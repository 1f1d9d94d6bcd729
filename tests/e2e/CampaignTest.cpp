// Every mission of both campaigns (day and night), played headless by the bot from a fresh store: each one
// is its own test so they run side by side. A mission that cannot be won (a level that does
// not load, a door that never opens, a swim that never ends) fails here by number.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "core/SavedKeys.h"
#include "platform/store/SaveStore.h"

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

// A campaign run from the splash: what it printed, its exit code, its trace and the save.
struct CampaignRunResult {
    int exitCode = -1;
    std::string out;
    std::vector<std::string> trace;  // one JSON object per line
};

CampaignRunResult RunCampaign(const TempDir& data, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--data-dir", (data / "save").string(), "--assets",
                                     std::string(VORNEK_TESTS_DIR) + "/../assets", "--trace", (data / "trace.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    CampaignRunResult r;
    r.exitCode = RunVornek(args, data / "out.txt", &r.out);
    std::ifstream trace(data / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) r.trace.push_back(line);
    return r;
}

std::string Saved(const TempDir& data, const char* key) {
    ChildProcess get({std::string(VORNEK_BINARY_DIR) + "/vornek", "prefs", "get", key, "--data-dir", (data / "save").string()}, false);
    get.Wait();
    std::string value = get.Output();
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

/// The value of `"field":` in each trace line of `event`, in order ("scene", "mission" ...).
std::vector<std::string> TraceField(const CampaignRunResult& r, const std::string& event, const std::string& field) {
    std::vector<std::string> out;
    const std::regex value("\"" + field + "\":\"?([^\",}]*)");
    for (auto& line : r.trace) {
        std::smatch m;
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos && std::regex_search(line, m, value)) out.push_back(m[1]);
    }
    return out;
}

/// A campaign's total line and its figures.
struct CampaignTotal {
    bool found = false;
    std::string result;
    int won = 0, levelsCleared = 0, unlockedMission = 0, currentMission = 0;
    std::string dollars, cash, gold;
};

CampaignTotal Total(const std::string& out, int campaign) {
    std::smatch m;
    CampaignTotal t;
    std::regex line("campaign summary: campaign=" + std::to_string(campaign) +
                    R"( result=(\w+) missions_won=(\d+) of 20 .* levels_cleared=(\d+) unlocked_mission=(\d+) current_mission=(\d+) dollars=(\d+) cash=(\d+) gold=(\d+))");
    if (!std::regex_search(out, m, line)) return t;
    return {true, m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), m[6], m[7], m[8]};
}

/// The missions won, in the order of their summary lines.
std::vector<int> MissionsWon(const std::string& out) {
    std::vector<int> won;
    const std::regex line("bot summary: result=won mission=(\\d+) ");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) won.push_back(std::stoi((*it)[1]));
    return won;
}

std::vector<int> OneToTwenty() {
    std::vector<int> all;
    for (int n = 1; n <= 20; ++n) all.push_back(n);
    return all;
}

std::string Tail(const std::string& out) { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }

/// The run ended at the menu: the balances it showed there are the ones saved and printed.
void ExpectBalancesAgree(const TempDir& data, const CampaignRunResult& r, const CampaignTotal& total) {
    EXPECT_EQ(Saved(data, "Dollars"), total.dollars);
    EXPECT_EQ(Saved(data, "TotalCash"), total.cash);
    EXPECT_EQ(Saved(data, "TotalGold"), total.gold);
    const auto cash = TraceField(r, "bot_menu_balances", "cash");
    const auto gold = TraceField(r, "bot_menu_balances", "gold");
    ASSERT_EQ(cash.size(), 1u) << "one look at the menu's balances, at the end";
    EXPECT_EQ(cash[0], total.cash);
    EXPECT_EQ(gold[0], total.gold);
}

// The whole campaign from the splash, as one player would go: the menu, twenty missions through
// the result screen's next button and, after 15, home and the next level's button. The run ends
// at the menu; its total, the save and the balances the menu showed must agree.
TEST(CampaignRun, FromTheSplashTheBotWinsAllTwentyMissionsAndTheSaveAgrees) {
    TempDir data("campaign-run");
    const CampaignRunResult r = RunCampaign(data, {"--campaign"});
    const CampaignTotal total = Total(r.out, 1);
    ASSERT_TRUE(total.found) << Tail(r.out);
    EXPECT_EQ(total.result, "won");
    EXPECT_EQ(total.won, 20);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(MissionsWon(r.out), OneToTwenty()) << "one won summary line per mission, in order";

    EXPECT_EQ(Saved(data, "LevelsCleared"), "20");
    EXPECT_EQ(total.levelsCleared, 20);
    // The mission list's rule ran at each win too: the first win opened its second entry.
    EXPECT_EQ(Saved(data, "UnlockedMission"), "2");
    ExpectBalancesAgree(data, r, total);
}

// The second campaign from a fresh save: its button is locked, so the first campaign is played
// to open it; home, the mission list's first entry, the second character screen, then the
// result screen's next button through twenty night missions. Next advances "CurrentMission"
// with the mission, so the list's rule opens each entry after the one won; the run stops at the
// twentieth (next would wrap to 1) and goes home.
TEST(CampaignRun, TheSecondCampaignFromAFreshSaveIsOpenedByTheFirstAndWonToItsTwentiethNightMission) {
    TempDir data("campaign2-run");
    const CampaignRunResult r = RunCampaign(data, {"--campaign", "2"});
    const CampaignTotal first = Total(r.out, 1), second = Total(r.out, 2);
    ASSERT_TRUE(first.found && second.found) << Tail(r.out);
    EXPECT_EQ(first.result, "won");
    EXPECT_EQ(first.won, 20);
    EXPECT_EQ(second.result, "won") << Tail(r.out);
    EXPECT_EQ(second.won, 20);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<int> both = OneToTwenty(), twenty = OneToTwenty();
    both.insert(both.end(), twenty.begin(), twenty.end());
    EXPECT_EQ(MissionsWon(r.out), both);
    EXPECT_LT(r.out.find("campaign summary: campaign=1"), r.out.find("mission 1 of the mission list"))
        << "the first campaign ends before the mission list opens";

    // Twenty day missions, then twenty at night, numbered as played; the night ones one after
    // the other through next, with no visit to the menu until the end.
    std::vector<std::string> scenes, expectScenes(20, "Gameplay1"), night, expectNight(20, "Gameplay3"), expectMissions;
    const auto loaded = TraceField(r, "scene_loaded", "scene");
    for (auto& s : loaded)
        if (s.starts_with("Gameplay")) scenes.push_back(s);
    expectScenes.resize(40, "Gameplay3");
    EXPECT_EQ(scenes, expectScenes);
    night.assign(std::find(loaded.begin(), loaded.end(), "Gameplay3"), loaded.end());
    expectNight.push_back("Main Menu");
    EXPECT_EQ(night, expectNight);
    for (int n : both) expectMissions.push_back(std::to_string(n));
    EXPECT_EQ(TraceField(r, "mission_started", "mission"), expectMissions);
    const auto characters = TraceField(r, "character_selected", "index");
    EXPECT_NE(std::find(characters.begin(), characters.end(), "1"), characters.end()) << "the diver, picked on a character screen";

    EXPECT_EQ(Saved(data, "LevelsCleared"), "20");
    EXPECT_EQ(Saved(data, "CurrentMission"), "20");
    EXPECT_EQ(Saved(data, "UnlockedMission"), "21") << "the twentieth won opens past the list's end";
    EXPECT_EQ(second.currentMission, 20);
    EXPECT_EQ(second.unlockedMission, 21);
    ExpectBalancesAgree(data, r, second);
}

// A save that has the second campaign open goes straight to it: no day mission is played, the
// first mission played is the night one the list's first entry starts. (A short run: the whole
// campaign is played by the test above.)
TEST(CampaignRun, TheSecondCampaignFromASaveThatHasItOpenSkipsTheFirst) {
    TempDir data("campaign2-open");
    ASSERT_TRUE(SaveStore::Open(data / "save"));
    SaveStore::SetInt(SavedKeys::LevelsCleared, 20);
    SaveStore::Close();
    const CampaignRunResult r = RunCampaign(data, {"--campaign", "2", "--seconds", "60"});

    std::vector<std::string> scenes;
    for (auto& s : TraceField(r, "scene_loaded", "scene"))
        if (s.starts_with("Gameplay")) scenes.push_back(s);
    EXPECT_EQ(scenes, std::vector<std::string>{"Gameplay3"}) << Tail(r.out);
    EXPECT_EQ(TraceField(r, "mission_started", "mission"), std::vector<std::string>{"1"});
    const auto screens = TraceField(r, "menu_screen", "name");
    EXPECT_NE(std::find(screens.begin(), screens.end(), "levels2"), screens.end()) << "through the mission list";
    EXPECT_EQ(std::find(screens.begin(), screens.end(), "levels"), screens.end()) << "not the level selection";
    EXPECT_EQ(r.out.find("campaign summary: campaign=1"), std::string::npos);
    EXPECT_EQ(Saved(data, "CurrentMission"), "1") << "the pop-up's play button";
}

// A campaign plays missions 1 to 20 whatever the save has opened: from a save with ten levels
// cleared the first mission played is level 1, not the highest open (a short run).
TEST(CampaignRun, TheFirstCampaignFromASaveWithLevelsClearedStartsAtLevelOne) {
    TempDir data("campaign-partial");
    ASSERT_TRUE(SaveStore::Open(data / "save"));
    SaveStore::SetInt(SavedKeys::LevelsCleared, 10);
    SaveStore::Close();
    const CampaignRunResult r = RunCampaign(data, {"--campaign", "--seconds", "60"});
    EXPECT_EQ(TraceField(r, "mission_started", "mission"), std::vector<std::string>{"1"}) << Tail(r.out);
    EXPECT_NE(r.out.find("choosing level 1, the campaign's next"), std::string::npos) << Tail(r.out);
}

}  // namespace
}  // namespace vk::test
