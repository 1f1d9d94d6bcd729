// A damaged save file is kept, renamed aside with its journals, reported in one line, and
// the game carries on with a fresh store that really is on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using storetest::ReadBytes;
using storetest::StoreErrors;
using storetest::TempDir;
using storetest::WriteBytes;

// Damages a save folder in several ways, opens SaveStore on it and checks that the old content
// survives byte for byte beside a working new store. Each case prepares its files first, and their
// bytes are read before Open so they can be compared afterwards. The new name depends on the time,
// so AsideNamedIn takes it from the logged line and IsDatedAsideName checks its shape. SaveStore
// is reached through static calls, so a test closes it before touching the file or opening it
// again. The last test is the counterpart: a healthy file that is merely locked must stay where it
// is.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

/// A real store holding enough rows to span several pages.
void MakeStore(const fs::path& folder) {
    ASSERT_TRUE(SaveStore::Open(folder));
    // 300 values of 100 characters are about 30,000 bytes, more than seven 4096-byte pages, which
    // the truncated case relies on.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(SaveStore::SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26))));
    SaveStore::Close();
}

/// "progress.db.corrupt-YYYYMMDD-HHMMSS", with "-N" when that name was taken.
bool IsDatedAsideName(const std::string& name) {
    static const std::string prefix = "progress.db.corrupt-";
    if (!name.starts_with(prefix)) return false;
    const std::string rest = name.substr(prefix.size());
    // The length is tested before any character is read, so a short name gives false instead of an
    // index past the end. With n = 0 it would return true.
    auto digits = [&](size_t from, size_t n) {
        if (rest.size() < from + n) return false;
        for (size_t i = from; i < from + n; ++i)
            if (rest[i] < '0' || rest[i] > '9') return false;
        return true;
    };
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    // Eight digits, a dash and six digits make 15 characters. A suffix such as "-2" makes 17; a
    // bare dash makes 16 and is refused by the size test, since digits would accept an empty run.
    return rest.size() == 15 || (rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16));
}

/// The path a recovery line names after "moved aside to ", or empty.
fs::path AsideNamedIn(const std::string& line) {
    static const std::string marker = "moved aside to ";
    size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    at += marker.size();
    // The path ends at the first ';' after the marker. Without one, npos - at still exceeds what
    // is left, so substr returns the rest of the line.
    return line.substr(at, line.find(';', at) - at);
}

TEST(SaveStoreRecovery, DamagedFileIsMovedAsideAndAFreshStoreTakesOver) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& db)> make;
        bool mainIsFolder = false;
        bool hasMain = true;
        std::vector<const char*> journals;  // moved along with the file
    };
    const Case cases[] = {
        {"empty file", [](auto&, auto& db) { WriteBytes(db, ""); }},
        {"random bytes with journals",
         [](auto&, auto& db) {
             // Different seeds give each file its own content, so journals swapped during the move
             // would be noticed, and fixed seeds repeat the same bytes on every run.
             WriteBytes(db, RandomBytes(16384, 1));
             WriteBytes(fs::path(db.string() + "-wal"), RandomBytes(8192, 2));
             WriteBytes(fs::path(db.string() + "-shm"), RandomBytes(32768, 3));
         },
         false, true, {"-wal", "-shm"}},
        {"truncated store",
         [](auto& folder, auto& db) {
             MakeStore(folder);
             // Makes sure the cut below removes more than half of the file. The two blocks that
             // remain still begin with the SQLite header, so the file looks like a database with
             // pages missing.
             ASSERT_GT(fs::file_size(db), 4 * 4096u);
             fs::resize_file(db, 2 * 4096);
         }},
        {"folder in its place",
         [](auto&, auto& db) {
             fs::create_directory(db);
             WriteBytes(db / "inside", "kept");
         },
         true},
        {"another program's database",
         [](auto&, auto& db) {
             // This file is sound SQLite with a foreign table, so being readable as a database
             // must not be enough for the store to adopt it.
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(other);
         }},
        {"journal without its file",
         [](auto&, auto& db) { WriteBytes(fs::path(db.string() + "-wal"), RandomBytes(4096, 4)); }, false, false,
         {"-wal"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path db = dir / "progress.db";
        c.make(dir.path(), db);
        // An ASSERT inside a make function leaves only that function, so the test has to stop here
        // itself when the setup failed.
        if (testing::Test::HasFatalFailure()) return;
        // Taken before Open, which moves the file. A folder or an absent file has no bytes to
        // compare and is checked by other means below.
        const std::string mainBytes = c.hasMain && !c.mainIsFolder ? ReadBytes(db) : "";
        std::vector<std::string> journalBytes;
        for (const char* j : c.journals) journalBytes.push_back(ReadBytes(db.string() + j));

        StoreErrors errors;
        EXPECT_TRUE(SaveStore::Open(dir.path()));
        EXPECT_EQ(SaveStore::Path(), db);
        // One line is expected however many files were moved, and the ASSERT guards the index
        // below.
        ASSERT_EQ(errors.lines.size(), 1u);
        const std::string& line = errors.lines[0];
        EXPECT_NE(line.find(db.string()), std::string::npos) << line;
        EXPECT_NE(line.find("starting with a fresh store"), std::string::npos) << line;

        const fs::path aside = AsideNamedIn(line);
        EXPECT_EQ(aside.parent_path(), dir.path()) << line;
        EXPECT_TRUE(IsDatedAsideName(aside.filename().string())) << line;
        if (c.mainIsFolder) {
            EXPECT_TRUE(fs::is_directory(aside));
            EXPECT_EQ(ReadBytes(aside / "inside"), "kept");
        } else if (c.hasMain) {
            EXPECT_TRUE(fs::is_regular_file(aside));
            EXPECT_TRUE(ReadBytes(aside) == mainBytes) << "the moved file changed";
        } else {
            // Only the journal existed, so the reported path is just the stem its new name is
            // built on.
            EXPECT_FALSE(fs::exists(aside));
        }
        // Each journal keeps its suffix after the new main name, so the set still belongs
        // together.
        for (size_t i = 0; i < c.journals.size(); ++i)
            EXPECT_TRUE(ReadBytes(aside.string() + c.journals[i]) == journalBytes[i]) << c.journals[i] << " changed";

        // The fresh store is empty, writable and on disk.
        EXPECT_TRUE(SaveStore::All().empty());
        ASSERT_TRUE(SaveStore::SetInt("TotalCash", 250));
        SaveStore::Close();
        ASSERT_TRUE(SaveStore::Open(dir.path()));
        // Still one line: the fresh store must not be taken for damaged when it is opened again.
        EXPECT_EQ(errors.lines.size(), 1u) << errors.lines.back();
        EXPECT_EQ(SaveStore::GetInt("TotalCash"), 250);
        SaveStore::Close();
    }
}

TEST(SaveStoreRecovery, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const fs::path db = dir / "progress.db";
    StoreErrors errors;
    std::vector<fs::path> asides;
    for (int round = 0; round < 3; ++round) {
        // From the second round on this replaces the fresh store left by the round before, which
        // is why each round ends with Close.
        WriteBytes(db, "damaged " + std::to_string(round));
        ASSERT_TRUE(SaveStore::Open(dir.path()));
        SaveStore::Close();
        ASSERT_EQ(errors.lines.size(), size_t(round + 1));
        asides.push_back(AsideNamedIn(errors.lines.back()));
    }
    // Checked after all the rounds, because an overwritten copy shows only once a later round has
    // run. Rounds within the same second would need the numbered suffix to stay apart.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(IsDatedAsideName(asides[round].filename().string())) << asides[round];
        EXPECT_EQ(ReadBytes(asides[round]), "damaged " + std::to_string(round)) << asides[round];
    }
}

TEST(SaveStoreRecovery, StoreInUseByAnotherProgramIsLeftAlone) {
    TempDir dir;
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    ASSERT_TRUE(SaveStore::SetInt("TotalCash", 300));
    SaveStore::Close();
    const fs::path db = dir / "progress.db";

    // Another copy of the game holding the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would hold no lock until its first
    // statement needed one.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    StoreErrors errors;
    // Fails here, unlike the damaged cases, where Open succeeds on a new store: starting afresh
    // would hide the 300 saved above.
    EXPECT_FALSE(SaveStore::Open(dir.path()));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("locked by another program"), std::string::npos) << errors.lines[0];
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

    // With the lock gone the same call succeeds, and the old value shows that the original file is
    // in use.
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    EXPECT_EQ(SaveStore::GetInt("TotalCash"), 300);
    SaveStore::Close();
}

}  // namespace
}  // namespace vk
