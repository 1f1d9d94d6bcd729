// A write the store acknowledged is on disk: a writer killed with SIGKILL at random moments,
// over and over on the same file, never loses one and never leaves a file needing recovery.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vk {
namespace {

using storetest::KillSeed;
using storetest::StoreErrors;
using storetest::TempDir;

constexpr int kSlots = 16;  // as in tests/tools/store_kill_writer.cpp
constexpr int kRuns = 60;

struct RunResult {
    std::string output;
    int status = 0;
    std::chrono::microseconds firstAckAfter{0};  ///< From start to the first report; 0 if none.
};

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

/// When to kill the writer: `delay` after it starts, or `delay` after its first report.
struct KillAt {
    bool afterFirstAck;
    Micros delay;
};

/// Starts the writer (in `mode` when given), kills it at `at` and returns all it reported.
RunResult RunAndKill(const std::filesystem::path& folder, long first, KillAt at, const char* mode = nullptr) {
    RunResult result;
    std::vector<std::string> argv{VORNEK_BINARY_DIR "/tests/store_kill_writer", folder.string(), std::to_string(first)};
    if (mode) argv.push_back(mode);
    const auto started = Clock::now();
    test::ChildProcess writer(argv, /*withStderr=*/false);

    // Keep the pipe drained so the writer never blocks on it; the kill must find it busy.
    // The 5 s bound only matters if the writer hangs before its first report.
    auto deadline = at.afterFirstAck ? started + std::chrono::seconds(5) : started + at.delay;
    bool sawAck = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) break;
        if (!writer.ReadFor(left)) break;  // the writer ended by itself: the status will say why
        if (!sawAck && writer.Output().find('\n') != std::string::npos) {
            sawAck = true;
            result.firstAckAfter = std::chrono::duration_cast<Micros>(Clock::now() - started);
            if (at.afterFirstAck) deadline = Clock::now() + at.delay;
        }
    }
    writer.Kill();
    result.status = writer.Wait();
    result.output = writer.Output();
    return result;
}

/// The write index a stored entry holds, checking its type is the one that write used.
std::optional<long> IndexOf(const SaveStore::Entry& e) {
    long i = -1;
    switch (e.type) {
        case PrefType::Int: i = e.intValue; break;
        case PrefType::Float: i = long(e.floatValue); break;
        case PrefType::String: i = std::stol(e.stringValue); break;
    }
    if (i % 3 != int(e.type)) return std::nullopt;
    return i;
}

/// The lines of a run's output as acknowledged indices; fails on an error line.
std::vector<long> Acknowledged(const std::string& output) {
    std::vector<long> acked;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        EXPECT_FALSE(line.starts_with("ERR")) << line;
        if (!line.starts_with("ERR")) acked.push_back(std::stol(line));
    }
    return acked;
}

TEST(SaveStoreKill, AcknowledgedWritesSurviveSigkillAtAnyMoment) {
    TempDir dir;
    const unsigned seed = KillSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // One run in three is killed before its first write lands — inside start-up and Open
    // (first creation, replay of the last run's WAL) — at a moment drawn from how long
    // start-up took so far, which differs a lot between builds. The others are killed
    // inside a stream of commits.
    Micros startup{2000};
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<int> streamMicros(0, 20000);

    std::array<std::optional<long>, kSlots> acked;  // last acknowledged write per key
    long next = 0;
    long totalAcked = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        KillAt at = run % 3 == 0 ? KillAt{false, Micros(long(share(rng) * double(startup.count())))}
                                 : KillAt{true, Micros(streamMicros(rng))};
        RunResult r = RunAndKill(dir.path(), next, at);
        if (r.firstAckAfter.count() > 0) startup = r.firstAckAfter;
        ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL)
            << "writer stopped by itself, status " << r.status << "\n" << r.output;

        long last = next - 1;
        size_t start = 0;
        for (size_t end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = r.output.substr(start, end - start);
            ASSERT_FALSE(line.starts_with("ERR")) << line;
            long i = std::stol(line);
            ASSERT_EQ(i, last + 1);
            acked[size_t(i % kSlots)] = i;
            last = i;
            ++totalAcked;
        }
        // The write under way at the kill may or may not have landed; no other may differ.
        const long inFlight = last + 1;

        StoreErrors errors;
        ASSERT_TRUE(SaveStore::Open(dir.path()));
        ASSERT_TRUE(errors.lines.empty()) << errors.lines.front();
        std::array<std::optional<long>, kSlots> stored;
        for (const auto& e : SaveStore::All()) {
            ASSERT_EQ(e.key[0], 'K');
            int slot = std::stoi(e.key.substr(1));
            stored[size_t(slot)] = IndexOf(e);
            ASSERT_TRUE(stored[size_t(slot)]) << e.key << " holds a value of the wrong type";
        }
        SaveStore::Close();
        for (int slot = 0; slot < kSlots; ++slot) {
            if (stored[size_t(slot)] == acked[size_t(slot)]) continue;
            ASSERT_TRUE(stored[size_t(slot)] == inFlight && inFlight % kSlots == slot)
                << "K" << slot << " holds " << stored[size_t(slot)].value_or(-1) << ", acknowledged "
                << acked[size_t(slot)].value_or(-1);
            acked[size_t(slot)] = inFlight;  // it landed: later runs must keep it
        }
        next = inFlight + 1;
    }
    // The test proves nothing if the writer was always killed before writing.
    EXPECT_GT(totalAcked, 100);
}

TEST(SaveStoreKill, APayoutIsWholeOrAbsentAfterSigkillAtAnyMoment) {
    constexpr int kPayoutKeys = 5;  // as in tests/tools/store_kill_writer.cpp
    TempDir dir;
    const unsigned seed = KillSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> streamMicros(0, 20000);
    long next = 0, lastAcked = -1;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunResult r = RunAndKill(dir.path(), next, KillAt{true, Micros(streamMicros(rng))}, "payout");
        ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL) << "status " << r.status << "\n" << r.output;
        for (long i : Acknowledged(r.output)) lastAcked = i;
        ASSERT_FALSE(testing::Test::HasFailure());

        ASSERT_TRUE(SaveStore::Open(dir.path()));
        std::vector<long> values;
        for (int k = 0; k < kPayoutKeys; ++k) values.push_back(SaveStore::GetInt("P" + std::to_string(k), -1));
        SaveStore::Close();
        ASSERT_EQ(std::count(values.begin(), values.end(), values[0]), kPayoutKeys) << "a torn payout";
        // The payout under way at the kill may or may not have landed.
        ASSERT_TRUE(values[0] == lastAcked || values[0] == lastAcked + 1) << values[0] << " after " << lastAcked;
        lastAcked = values[0];
        next = lastAcked + 1;
    }
    EXPECT_GT(next, 100);  // proves nothing if the writer was always killed before paying
}

}  // namespace
}  // namespace vk
