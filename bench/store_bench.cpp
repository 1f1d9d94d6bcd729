// The store against raw SQLite doing the same work on the same disk: a one-row upsert per
// commit (WAL, synchronous=FULL) and a one-row read by key. The ratio is what counts: our
// lock, typed checks and error paths should vanish next to the commit (goal: SetInt within
// 1.2x of the raw upsert). Medians of interleaved repetitions, so one slow fsync does not decide.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/store/SaveStore.h"

namespace {
namespace fs = std::filesystem;

/// A throw-away folder beside the system temp folder's other files (same disk as a save).
struct BenchDir {
    fs::path path;
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "vornek-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// The raw side: the same table, pragmas and statement shape as the store uses.
struct RawDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    explicit RawDb(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
                     " type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 2), value NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        sqlite3_prepare_v3(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &select,
                           nullptr);
    }
    ~RawDb() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_close_v2(db);
    }
    bool Upsert(const char* key, int value) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return rc == SQLITE_DONE;
    }
    int Select(const char* key) {
        sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
        int v = -1;
        if (sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == 0) v = sqlite3_column_int(select, 1);
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return v;
    }
};

void BM_StoreSetInt(benchmark::State& state) {
    BenchDir dir;
    if (!vk::SaveStore::Open(dir.path)) state.SkipWithError("could not open the store");
    int i = 0;
    for (auto _ : state)
        if (!vk::SaveStore::SetInt("TotalCash", i++)) state.SkipWithError("write failed");
    vk::SaveStore::Close();
}

void BM_RawUpsert(benchmark::State& state) {
    BenchDir dir;
    RawDb raw(dir.path / "raw.db");
    int i = 0;
    for (auto _ : state)
        if (!raw.Upsert("TotalCash", i++)) state.SkipWithError("write failed");
}

void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    vk::SaveStore::Open(dir.path);
    vk::SaveStore::SetInt("TotalCash", 100);
    for (auto _ : state) benchmark::DoNotOptimize(vk::SaveStore::GetInt("TotalCash", 0));
    vk::SaveStore::Close();
}

void BM_RawSelect(benchmark::State& state) {
    BenchDir dir;
    RawDb raw(dir.path / "raw.db");
    raw.Upsert("TotalCash", 100);
    for (auto _ : state) benchmark::DoNotOptimize(raw.Select("TotalCash"));
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_StoreSetInt)->Repetitions(kRepetitions)->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawUpsert)->Repetitions(kRepetitions)->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreGetInt)->Repetitions(kRepetitions)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RawSelect)->Repetitions(kRepetitions)->Unit(benchmark::kNanosecond);

/// Prints as usual and keeps each benchmark's median real time for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianNs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianNs[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const MedianReporter& r, const char* ours, const char* raw, const char* goal) {
    auto a = r.medianNs.find(ours), b = r.medianNs.find(raw);
    if (a == r.medianNs.end() || b == r.medianNs.end() || b->second <= 0) return;
    std::printf("%s / %s = %.3f (%.2f us vs %.2f us)%s\n", ours, raw, a->second / b->second, a->second / 1000.,
                b->second / 1000., goal);
}

}  // namespace

int main(int argc, char** argv) {
    // Interleave the repetitions of ours and raw, so that drift in the disk's sync time
    // (the bulk of a write) falls on both sides alike. A flag given on the command line wins.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedian ratios (ours / raw SQLite):\n");
    PrintRatio(reporter, "BM_StoreSetInt", "BM_RawUpsert", "   goal <= 1.2");
    PrintRatio(reporter, "BM_StoreGetInt", "BM_RawSelect", "");
    benchmark::Shutdown();
    return 0;
}
