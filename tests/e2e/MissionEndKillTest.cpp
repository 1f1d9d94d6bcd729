// The payout of a won mission under SIGKILL, with the real game: the bot plays a mission
// headless and the game is killed at many moments around the payout. The save it leaves
// holds all of the payout or none of it — dollars, "LevelsCleared", cash, gold and
// "UnlockedMission" together — and opens without damage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "core/SavedKeys.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr int kRounds = 24;
constexpr int kAtOnce = 4;  // games running side by side; each round is one whole mission
// A short mission whose payout changes every one of the five values.
const std::vector<std::string> kGame{"--headless", "--scene", "Gameplay1", "--mission", "2", "--bot", "--seed", "1"};
// The trace goes to the output pipe: its mission_complete line is written (and flushed) just
// before the payout is committed, in the same frame.
constexpr const char* kPayoutMark = "\"event\":\"mission_complete\"";

/// The five values a payout changes, as a save holds them.
using Balances = std::array<int, 5>;

Balances Read(const fs::path& save, std::vector<std::string>& storeErrors) {
    storetest::StoreErrors errors;
    SaveStore::Open(save);
    Balances b{SaveStore::GetInt(SavedKeys::Dollars, SavedKeys::DollarsDefault),
               SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault),
               SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault),
               SaveStore::GetInt(SavedKeys::TotalGold, SavedKeys::TotalGoldDefault),
               SaveStore::GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault)};
    SaveStore::Close();
    storeErrors = errors.lines;
    return b;
}

std::string Text(const Balances& b) {
    return "dollars " + std::to_string(b[0]) + ", levels cleared " + std::to_string(b[1]) + ", cash " + std::to_string(b[2]) +
           ", gold " + std::to_string(b[3]) + ", unlocked mission " + std::to_string(b[4]);
}

/// One game: where it saves, when to kill it (`delay` after a line holding `trigger` shows),
/// and what became of it.
struct Round {
    fs::path save;
    std::string trigger;
    Micros delay{0};
    bool sawTrigger = false;
    bool killed = false;  ///< false: it ended by itself first
    std::vector<std::pair<Clock::time_point, std::string>> lines;
    std::string output;
};

/// Plays the mission on `r.save`, noting when each line of output came, and kills the game
/// `r.delay` after the trigger line (never, with no trigger).
void Play(Round& r) {
    std::vector<std::string> args = kGame;
    for (std::string a : {std::string("--data-dir"), r.save.string(), std::string("--trace"), std::string("/dev/stdout")})
        args.push_back(a);
    ChildProcess game(VornekArgs(args));
    const auto deadline = Clock::now() + std::chrono::minutes(3);
    std::size_t lineStart = 0;
    while (Clock::now() < deadline && game.ReadFor(std::chrono::milliseconds(100))) {
        const std::string& out = game.Output();
        for (std::size_t end; (end = out.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
            r.lines.emplace_back(Clock::now(), out.substr(lineStart, end - lineStart));
            if (!r.trigger.empty() && !r.sawTrigger && r.lines.back().second.find(r.trigger) != std::string::npos) r.sawTrigger = true;
        }
        if (r.sawTrigger) {
            std::this_thread::sleep_for(r.delay);
            game.Kill();
            break;
        }
    }
    const int status = game.Wait();
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.output = game.Output();
}

/// A copy of the save `from` (a closed store: one file) in `folder`.
fs::path CopySave(const fs::path& from, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(from / "progress.db", folder / "progress.db");
    return folder;
}

TEST(MissionEndKill, TheSaveHoldsAllOfTheMissionPayoutOrNoneAfterSigkillAroundIt) {
    TempDir dir("mission-kill");
    const unsigned seed = storetest::KillSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));

    // The save before the mission, with balances of its own.
    const fs::path start = dir / "start";
    SaveStore::Open(start);
    SaveStore::SetInt(SavedKeys::TotalCash, 1000);
    SaveStore::SetInt(SavedKeys::TotalGold, 20);
    SaveStore::SetInt(SavedKeys::Dollars, 3);
    SaveStore::Close();
    std::vector<std::string> errors;
    const Balances before = Read(start, errors);

    // One whole run gives the save after the payout, and how long the last kill of the
    // mission comes before it.
    Round whole{CopySave(start, dir / "whole")};
    Play(whole);
    ASSERT_FALSE(whole.killed);
    const Balances after = Read(whole.save, errors);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NE(before[i], after[i]) << "the payout must change every value, or a torn one could pass: " << Text(after);
    std::string lastKill;
    Clock::time_point lastKillAt, paidAt;
    bool paid = false;
    for (auto& [at, line] : whole.lines) {
        if (line.find(kPayoutMark) != std::string::npos) { paidAt = at; paid = true; break; }
        if (line.find("enemy down (") != std::string::npos) { lastKill = line.substr(line.find("enemy down (")); lastKillAt = at; }
    }
    ASSERT_FALSE(lastKill.empty()) << "no kill before the payout:\n" << whole.output;
    ASSERT_TRUE(paid) << "no payout in the trace:\n" << whole.output;
    const auto lead = std::chrono::duration_cast<Micros>(paidAt - lastKillAt);

    // Two in three rounds are killed within 3 ms of the payout's trace line — across the
    // commit itself, which syncs to disk; the rest anywhere from the mission's last kill to
    // a little past the payout.
    std::mt19937 rng(seed);
    std::vector<Round> rounds(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        Round& r = rounds[std::size_t(i)];
        r.save = CopySave(start, dir / ("round" + std::to_string(i)));
        if (i % 3 != 2) {
            r.trigger = kPayoutMark;
            r.delay = Micros(std::uniform_int_distribution<long>(0, 3000)(rng));
        } else {
            r.trigger = lastKill;
            r.delay = Micros(std::uniform_int_distribution<long>(0, lead.count() * 5 / 4)(rng));
        }
    }
    std::vector<std::thread> players;
    for (int t = 0; t < kAtOnce; ++t)
        players.emplace_back([&rounds, t] {
            for (std::size_t i = std::size_t(t); i < rounds.size(); i += kAtOnce) Play(rounds[i]);
        });
    for (auto& p : players) p.join();

    int none = 0, all = 0;
    for (int i = 0; i < kRounds; ++i) {
        const Round& r = rounds[std::size_t(i)];
        SCOPED_TRACE("round " + std::to_string(i) + ", killed " + std::to_string(r.delay.count()) + " us after \"" + r.trigger + "\"");
        ASSERT_TRUE(r.sawTrigger) << r.output;
        const Balances saved = Read(r.save, errors);
        EXPECT_TRUE(errors.empty()) << "the save needed repair: " << errors.front();
        EXPECT_TRUE(saved == before || saved == after) << "a torn payout: " << Text(saved) << "\nbefore: " << Text(before)
                                                       << "\nafter: " << Text(after);
        none += saved == before;
        all += saved == after;
    }
    // Proves little unless kills landed on both sides of the commit.
    EXPECT_GT(none, 0) << "no kill came before the payout";
    EXPECT_GT(all, 0) << "no kill came after the payout";
    std::printf("mission end kills: %d before the payout, %d after (of %d, lead %ld us)\n", none, all, kRounds, long(lead.count()));
}

}  // namespace
}  // namespace vk::test
