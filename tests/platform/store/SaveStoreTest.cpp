// The store as the game uses it: defaults of a fresh install, typed values, exact keys,
// erase-all, values kept across runs, and write failures that leave the save intact.
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "core/SavedKeys.h"
#include "platform/store/StoreTestSupport.h"

namespace vk {
namespace {

using storetest::StoreErrors;
using storetest::TempDir;

// Drives the process-wide SaveStore against a throw-away folder and checks what it reads, keeps
// and refuses. The fixture opens the store before each test and closes it afterwards, and Reopen
// does both in the middle of a test so that later reads have to come from the file. Tests that
// need no open store, or their own folder, use plain TEST and call Close themselves, because the
// store's state is shared by the whole process. Disk failures are produced with a file size limit,
// and StoreErrors collects the lines logged meanwhile.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SaveStore::Open(dir.path())); }
    void TearDown() override { SaveStore::Close(); }
    // Closing drops what the store holds only in memory, so a value seen after this was really in
    // the file.
    void Reopen() {
        SaveStore::Close();
        ASSERT_TRUE(SaveStore::Open(dir.path()));
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the folder exists for
    // as long as the store is open.
    TempDir dir;
};

TEST_F(SaveStoreTest, FreshInstallReadsTheGameDefaults) {
    // What a first run shows: 100 cash, 10 gold, 0 dollars, mission 1 open, sound on,
    // half volume, store position 0 selected.
    struct IntCase {
        // def is the constant the game passes and shown is the literal expected on screen.
        // Changing a default in SavedKeys therefore fails here until the literal is changed too.
        const char* key;
        int def;
        int shown;
    };
    const IntCase ints[] = {
        {SavedKeys::TotalCash, SavedKeys::TotalCashDefault, 100},
        {SavedKeys::TotalGold, SavedKeys::TotalGoldDefault, 10},
        {SavedKeys::Dollars, SavedKeys::DollarsDefault, 0},
        {SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault, 1},
        {SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault, 1},
        {SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault, 0},
        {SavedKeys::Sound, SavedKeys::SoundDefault, 1},
        {SavedKeys::CurrentGun, SavedKeys::CurrentGunDefault, 2},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(SaveStore::GetInt(c.key, c.def), c.shown) << c.key;
        // Reading with a default must not store that default; the key is still absent afterwards.
        EXPECT_FALSE(SaveStore::HasKey(c.key)) << c.key;
    }
    struct FloatCase {
        const char* key;
        float def;
        float shown;
    };
    const FloatCase floats[] = {
        {SavedKeys::MusicVolume, SavedKeys::MusicVolumeDefault, 0.5f},
        {SavedKeys::SoundVolume, SavedKeys::SoundVolumeDefault, 0.5f},
        {SavedKeys::Sensitivity, SavedKeys::SensitivityLookDefault, 4.f},
    };
    // Exact comparison works here because 0.5 and 4 have exact float forms.
    for (const auto& c : floats) EXPECT_EQ(SaveStore::GetFloat(c.key, c.def), c.shown) << c.key;

    // Keys read without a default come back as 0.
    for (const char* key : {SavedKeys::Cash, SavedKeys::SelectChracter, SavedKeys::TutorialShown, SavedKeys::GameType})
        EXPECT_EQ(SaveStore::GetInt(key), 0) << key;
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::Guns(0)));
    // Still empty after all the reads above, so none of them created an entry.
    EXPECT_TRUE(SaveStore::All().empty());

    // The built keys are part of the save format: decimal without leading zeros, name + suffix.
    EXPECT_EQ(SavedKeys::Guns(0), "Guns0");
    EXPECT_EQ(SavedKeys::Guns(12), "Guns12");
    EXPECT_EQ(SavedKeys::Purchased("Desert Eagle"), "Desert EaglePurchased");
}

TEST_F(SaveStoreTest, EachKeyHoldsOneTypeAndReadsOfAnotherTypeGetTheDefault) {
    ASSERT_TRUE(SaveStore::SetInt("i", 7));
    ASSERT_TRUE(SaveStore::SetFloat("f", 2.5f));
    ASSERT_TRUE(SaveStore::SetString("s", "12"));

    // An empty optional means that a read of that type must return the caller's fallback. The
    // fallbacks -1, -1.f and "none" differ from the stored values, so a wrong conversion shows up.
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    const Case cases[] = {
        {"i", 7, std::nullopt, std::nullopt},
        {"f", std::nullopt, 2.5f, std::nullopt},
        {"s", std::nullopt, std::nullopt, "12"},  // a numeric string is still not an int
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(SaveStore::HasKey(c.key));
        EXPECT_EQ(SaveStore::GetInt(c.key, -1), c.asInt.value_or(-1));
        EXPECT_EQ(SaveStore::GetFloat(c.key, -1.f), c.asFloat.value_or(-1.f));
        EXPECT_EQ(SaveStore::GetString(c.key, "none"), c.asString.value_or("none"));
    }

    // A write of another type replaces value and type together.
    ASSERT_TRUE(SaveStore::SetFloat("i", 0.25f));
    // Neither the old 7 nor 0.25 cut down to 0 may come back: the key is a float now, so an int
    // read gets the fallback.
    EXPECT_EQ(SaveStore::GetInt("i", -1), -1);
    EXPECT_EQ(SaveStore::GetFloat("i", -1.f), 0.25f);
    auto all = SaveStore::All();
    // Still three entries, since the float replaced the int under "i" instead of standing beside
    // it. In key order they are f, i, s, which puts "i" at index 1.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].key, "i");
    EXPECT_EQ(all[1].type, PrefType::Float);
}

TEST_F(SaveStoreTest, KeysAreExactBytes) {
    ASSERT_TRUE(SaveStore::SetInt("TotalCash", 1));
    ASSERT_TRUE(SaveStore::SetInt("totalcash", 2));
    ASSERT_TRUE(SaveStore::SetInt("Game Type", 3));
    EXPECT_EQ(SaveStore::GetInt("TotalCash"), 1);
    EXPECT_EQ(SaveStore::GetInt("totalcash"), 2);
    // Each of these is one slip away from a stored key: other case, a trailing space, a missing
    // space. The empty key is absent as well.
    for (const char* near : {"TOTALCASH", "TotalCash ", "GameType", "Game type", ""})
        EXPECT_FALSE(SaveStore::HasKey(near)) << '"' << near << '"';

    // Byte order: capitals before lower case.
    auto all = SaveStore::All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "Game Type");
    EXPECT_EQ(all[1].key, "TotalCash");
    EXPECT_EQ(all[2].key, "totalcash");
}

TEST_F(SaveStoreTest, ValuesComeBackExactlyAfterReopening) {
    const int ints[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    // Values that a detour through text or a rounding step would change: negative zero, a fraction
    // with no exact binary form, the denormal end of the range, both extremes and infinity.
    const float floats[] = {-0.f, 0.1f, 1e-45f /* smallest denormal */, FLT_MAX, -FLT_MAX,
                            std::numeric_limits<float>::infinity()};
    // The length 10 is given because the literal has a zero byte after "nul"; without it the
    // string would end after 3 characters. The others cover empty, UTF-8 and long text.
    const std::string strings[] = {"", "plain", std::string("nul\0inside", 10), "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93",
                                   std::string(100000, 'x')};
    for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(SaveStore::SetInt("int" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < std::size(floats); ++i)
        ASSERT_TRUE(SaveStore::SetFloat("float" + std::to_string(i), floats[i]));
    for (size_t i = 0; i < std::size(strings); ++i)
        ASSERT_TRUE(SaveStore::SetString("string" + std::to_string(i), strings[i]));
    ASSERT_TRUE(SaveStore::SetInt(SavedKeys::TotalCash, 250));
    ASSERT_TRUE(SaveStore::SetInt(SavedKeys::TotalCash, 90100));  // the last write wins

    // Set up before Reopen so that lines logged while closing and opening are caught as well.
    StoreErrors errors;
    Reopen();
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    EXPECT_EQ(SaveStore::Path(), dir / "progress.db");

    // 42 is not among the written ints or floats, so a lost key cannot pass by returning its
    // fallback.
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(SaveStore::GetInt("int" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = SaveStore::GetFloat("float" + std::to_string(i), 42.f);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.f compares equal to 0.f, so the check above would accept a lost sign; signbit does
        // not.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(SaveStore::GetString("string" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault), 90100);

    auto all = SaveStore::All();
    // 5 ints, 6 floats, 5 strings and TotalCash make 17; the second write to TotalCash adds no
    // entry.
    EXPECT_EQ(all.size(), std::size(ints) + std::size(floats) + std::size(strings) + 1);
    // Strictly rising keys prove both the order and that no key is listed twice.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].key, all[i].key);
}

TEST_F(SaveStoreTest, DeleteAllEmptiesTheSaveForGood) {
    ASSERT_TRUE(SaveStore::SetInt(SavedKeys::LevelsCleared, 12));
    ASSERT_TRUE(SaveStore::SetFloat(SavedKeys::MusicVolume, 0.9f));
    ASSERT_TRUE(SaveStore::SetString("name", "x"));
    ASSERT_TRUE(SaveStore::DeleteAll());

    EXPECT_EQ(SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault), 0);
    EXPECT_EQ(SaveStore::GetFloat(SavedKeys::MusicVolume, SavedKeys::MusicVolumeDefault), 0.5f);
    EXPECT_FALSE(SaveStore::HasKey("name"));

    // Written after the erase and before the reopen: finding exactly this one entry later shows
    // that the erase reached the file and did not take the new value with it.
    ASSERT_TRUE(SaveStore::SetInt(SavedKeys::TotalGold, 11));  // still writable afterwards
    Reopen();
    auto all = SaveStore::All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].key, SavedKeys::TotalGold);
    EXPECT_EQ(all[0].intValue, 11);
}

TEST(SaveStoreMemory, WithNothingOpenTheStoreLivesInMemoryUntilOpen) {
    // The store may have been left open by an earlier test, and this one starts from the closed
    // state.
    SaveStore::Close();
    EXPECT_FALSE(SaveStore::IsOpen());
    EXPECT_TRUE(SaveStore::Path().empty());
    ASSERT_TRUE(SaveStore::SetInt("k", 5));
    EXPECT_EQ(SaveStore::GetInt("k"), 5);

    TempDir dir;
    const auto nested = dir.path() / "a" / "b";
    ASSERT_TRUE(SaveStore::Open(nested));  // creates the folders
    EXPECT_TRUE(SaveStore::IsOpen());
    EXPECT_EQ(SaveStore::Path(), nested / "progress.db");
    EXPECT_FALSE(SaveStore::HasKey("k"));  // memory values are not carried into a save
    ASSERT_TRUE(SaveStore::SetInt("k", 6));

    SaveStore::Close();
    // Neither the 5 from memory nor the 6 from the save is visible once the store is closed.
    EXPECT_FALSE(SaveStore::HasKey("k"));
}

TEST(SaveStoreMemory, UnusableDataFolderFallsBackToMemoryWithOneLine) {
    TempDir dir;
    // A regular file where a folder is expected cannot be opened as a data folder, even by root.
    const auto notAFolder = dir / "file";
    storetest::WriteBytes(notAFolder, "x");
    StoreErrors errors;
    EXPECT_FALSE(SaveStore::Open(notAFolder));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(notAFolder.string()), std::string::npos) << errors.lines[0];
    EXPECT_FALSE(SaveStore::IsOpen());
    EXPECT_TRUE(SaveStore::SetInt("k", 1));
    EXPECT_EQ(SaveStore::GetInt("k"), 1);
    // The failed open must leave the file in its way as it was.
    EXPECT_EQ(storetest::ReadBytes(notAFolder), "x");
    SaveStore::Close();
}

TEST_F(SaveStoreTest, FailedWriteIsKeptInMemoryAndSavedByTheNextWrite) {
    ASSERT_TRUE(SaveStore::SetString("big", "small"));
    ASSERT_TRUE(SaveStore::SetFloat("vol", 0.5f));

    StoreErrors errors;
    // 2 MiB, well past the 256 KiB limit set below, while the small values already saved stay
    // under it.
    const std::string big(2 * 1024 * 1024, 'y');
    {
        // A full disk, as the kernel reports it to a process past its file size limit.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When the
        // signal is ignored, the write fails with an error the store can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the process may raise it again
        // afterwards.
        small.rlim_cur = 256 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool written = SaveStore::SetString("big", big);
        // The limit covers every file the process writes, so it is lifted before anything is
        // checked or reported.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
    }
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("\"big\""), std::string::npos) << errors.lines[0];
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 2 MiB.
    EXPECT_TRUE(SaveStore::GetString("big") == big) << "the game plays on with the value it could not save";

    // NaN has no stored form: refused, and the previous value stays.
    EXPECT_FALSE(SaveStore::SetFloat("vol", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(SaveStore::GetFloat("vol"), 0.5f);

    // The file took no harm: the next write lands with the one that failed, and both
    // survive a reopen without complaint.
    ASSERT_TRUE(SaveStore::SetString("other", "after"));
    Reopen();
    // Still the same two lines: neither the late save of "big" nor the reopen logged an error.
    EXPECT_EQ(errors.lines.size(), 2u);
    EXPECT_TRUE(SaveStore::GetString("big") == big);
    EXPECT_EQ(SaveStore::GetString("other"), "after");
}

TEST_F(SaveStoreTest, TransactionWritesLandTogetherOnCommitOrNotAtAll) {
    ASSERT_TRUE(SaveStore::SetInt("TotalCash", 100));
    {
        SaveStore::Transaction t;
        // 100 stored plus 50 gives 150. The last argument is the starting value for a key that
        // does not exist yet.
        EXPECT_EQ(t.AddInt("TotalCash", 50, 0), 150);
        t.SetString("name", "x");
        EXPECT_EQ(t.GetInt("TotalCash", 0), 150);  // its own writes first
        EXPECT_EQ(t.GetString("name"), "x");
        EXPECT_TRUE(t.HasKey("name"));
        EXPECT_EQ(SaveStore::GetInt("TotalCash"), 100);  // nothing written before Commit
        EXPECT_FALSE(SaveStore::HasKey("name"));
    }
    EXPECT_EQ(SaveStore::GetInt("TotalCash"), 100);  // dropped without Commit

    SaveStore::Transaction t;
    t.AddInt("TotalCash", 50, 0);
    t.SetFloat("vol", 0.25f);
    t.SetInt("Purchased", 1);
    ASSERT_TRUE(t.Commit());
    Reopen();
    EXPECT_EQ(SaveStore::GetInt("TotalCash"), 150);
    EXPECT_EQ(SaveStore::GetFloat("vol"), 0.25f);
    EXPECT_EQ(SaveStore::GetInt("Purchased"), 1);

    // One refused value refuses the whole transaction.
    StoreErrors errors;
    // t is used again after its Commit. The valid 999 is dropped along with the NaN, so TotalCash
    // keeps its 150.
    t.SetInt("TotalCash", 999);
    t.SetFloat("vol", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(t.Commit());
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(SaveStore::GetInt("TotalCash"), 150);

    // A commit the disk refuses leaves none of its keys in the file.
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        // With a limit of 0 any write to a regular file fails; a transaction this small would fit
        // under the 256 KiB used above.
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        t.SetInt("Dollars", 5);
        t.SetInt("LevelsCleared", 2);
        bool committed = t.Commit();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(committed);
    }
    // This also shows that the refused batch was gone from t: a leftover NaN would have refused
    // this commit whole, and Dollars would not read 5.
    EXPECT_EQ(SaveStore::GetInt("Dollars"), 5);  // played on in memory
    SaveStore::Close();                          // quit before the disk was freed
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    EXPECT_FALSE(SaveStore::HasKey("Dollars"));
    EXPECT_FALSE(SaveStore::HasKey("LevelsCleared"));
}

// Sums are held at the ends of the range instead of wrapping. 2147483000 + 1000 is 353 above
// INT_MAX and gives INT_MAX; INT_MAX + INT_MAX would wrap to -2 in 32 bits; -2147483000 - 1000
// stops at INT_MIN. The row 500 - 500 shows that an ordinary sum is left alone.
TEST_F(SaveStoreTest, CurrencySumsStopAtTheIntRange) {
    struct Case {
        std::int32_t stored, amount, expected;
    };
    const Case cases[] = {
        {2147483000, 1000, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {-2147483000, -1000, INT_MIN},
        {500, -500, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveStore::SetInt("TotalCash", c.stored));
        SaveStore::Transaction t;
        EXPECT_EQ(t.AddInt("TotalCash", c.amount, 0), c.expected) << c.stored << " + " << c.amount;
        ASSERT_TRUE(t.Commit());
        EXPECT_EQ(SaveStore::GetInt("TotalCash"), c.expected);
    }
}

// VORNEK_DATA_DIR wins and is used as it stands. XDG_DATA_HOME comes next and HOME last, and both
// get the game's folder name appended.
TEST(SaveStoreDataDir, EnvironmentPicksTheFolder) {
    struct Case {
        const char* vornek;  // nullptr = unset
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/vk", "/x", "/h", "/d/vk"},
        {nullptr, "/x", "/h", "/x/vornek-strike"},
        {"", "/x", "/h", "/x/vornek-strike"},           // empty counts as unset
        {nullptr, nullptr, "/h", "/h/.local/share/vornek-strike"},
        {nullptr, "relative", "/h", "/h/.local/share/vornek-strike"},  // relative XDG path is invalid
    };
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved[] = {{"VORNEK_DATA_DIR", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    // The text is copied, because the pointer from getenv may stop being valid once the variable
    // is changed.
    for (auto& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    // Keeps unset and empty apart: nullptr removes the variable, while "" sets it to an empty
    // value.
    auto set = [](const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    };
    for (const auto& c : cases) {
        set("VORNEK_DATA_DIR", c.vornek);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(SaveStore::DefaultDataDir(), std::filesystem::path(c.expected))
            << (c.vornek ? c.vornek : "-") << " " << (c.xdg ? c.xdg : "-");
    }
    // The checks above are EXPECTs, which do not leave the test, so the environment is put back
    // even when a case fails.
    for (auto& s : saved) set(s.name, s.value ? s.value->c_str() : nullptr);
}

}  // namespace
}  // namespace vk
