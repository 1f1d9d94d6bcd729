// The whole way headless with the real executable: the bot starts at the splash, takes the
// start reward and wins mission 1 with the pistol; a second run from the same save buys the
// best weapon it can afford, wins mission 2 with it in hand and comes back to the menu
// showing the new balances.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/runtime/Value.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

struct BotRun {
    int exitCode = -1;
    std::string out;
    std::vector<std::string> trace;  // one JSON object per line
};

BotRun RunBot(const fs::path& dataDir, const fs::path& dir, const std::string& name) {
    fs::path log = dir / (name + ".txt"), trace = dir / (name + ".jsonl");
    BotRun r;
    r.exitCode = RunVornek({"--headless", "--bot", "--data-dir", dataDir.string(), "--trace", trace.string()}, log, &r.out);
    std::ifstream t(trace);
    for (std::string line; std::getline(t, line);) r.trace.push_back(line);
    return r;
}

/// The trace lines of one event.
std::vector<std::string> Events(const BotRun& r, const std::string& event) {
    std::vector<std::string> out;
    for (auto& l : r.trace)
        if (l.find("\"event\":\"" + event + "\"") != std::string::npos) out.push_back(l);
    return out;
}

TEST(MenuRun, TheBotPlaysFromTheSplashThroughTheMenuIntoMissionsAndBack) {
    TempDir folder("menurun");  // an assertion that ends the test early still removes it
    const fs::path dir = folder.path();
    fs::path save = dir / "save";

    BotRun first = RunBot(save, dir, "first");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("result=won mission=1 "), std::string::npos) << first.out;
    auto rewards = Events(first, "reward");
    ASSERT_EQ(rewards.size(), 1u) << first.out;
    EXPECT_NE(rewards[0].find("\"kind\":\"start\",\"amount\":300"), std::string::npos) << rewards[0];
    EXPECT_TRUE(Events(first, "purchase").empty()) << "100 cash buys nothing";
    ASSERT_EQ(Events(first, "mission_weapon").size(), 1u);
    EXPECT_NE(Events(first, "mission_weapon")[0].find("\"name\":\"M1911\""), std::string::npos);
    EXPECT_NE(first.out.find("menu: back at the menu"), std::string::npos) << first.out;

    BotRun second = RunBot(save, dir, "second");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_TRUE(Events(second, "reward").empty()) << "the start reward is paid once";
    EXPECT_NE(second.out.find("result=won mission=2 "), std::string::npos) << "the highest open level\n" << second.out;
    auto purchases = Events(second, "purchase");
    ASSERT_EQ(purchases.size(), 1u) << second.out;
    EXPECT_NE(purchases[0].find("\"weapon\":\"MP5\""), std::string::npos) << purchases[0];
    auto selected = Events(second, "weapon_selected");
    ASSERT_FALSE(selected.empty());
    EXPECT_NE(selected.back().find("\"kitIndex\":4"), std::string::npos) << selected.back();
    ASSERT_EQ(Events(second, "mission_weapon").size(), 1u);
    EXPECT_NE(Events(second, "mission_weapon")[0].find("\"index\":4"), std::string::npos) << "the bought weapon in hand";
    EXPECT_NE(Events(second, "character_selected").back().find("\"index\":0"), std::string::npos)
        << "the menu panel starts on character 0 again after the mission";

    // The menu it came back to shows what the store now holds.
    auto balances = Events(second, "bot_menu_balances");
    ASSERT_EQ(balances.size(), 1u) << second.out;
    Value b;
    std::string error;
    ASSERT_TRUE(Value::Parse(balances[0], b, error)) << error;
    std::string shown = second.out.substr(second.out.find("menu: back at the menu"));
    EXPECT_NE(shown.find("cash " + std::to_string(int(b.find("cash")->asNumber()))), std::string::npos) << shown;
    EXPECT_NE(shown.find("gold " + std::to_string(int(b.find("gold")->asNumber()))), std::string::npos) << shown;
}

}  // namespace
}  // namespace vk::test
