// A healthy save that cannot be used for a while (read-only, unreadable, locked, disk full,
// out of file handles, a link to a missing file) is left exactly as it is: the game plays on
// with what it could read, keeps new progress in memory, and saves it once the fault clears.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using storetest::ReadBytes;
using storetest::StoreErrors;
using storetest::TempDir;

/// A fault in force while the object lives.
struct Fault {
    virtual ~Fault() = default;
};

struct Chmod : Fault {
    fs::path file;
    storetest::WithoutFileOverride asAPlayer;
    Chmod(fs::path f, fs::perms p) : file(std::move(f)) { fs::permissions(file, p); }
    ~Chmod() override { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }
};

/// Another program holding the write lock.
struct LockHeld : Fault {
    sqlite3* other = nullptr;
    explicit LockHeld(const fs::path& db) {
        sqlite3_open(db.c_str(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~LockHeld() override {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
};

/// A process limit lowered until the object dies.
struct Limit : Fault {
    int resource;
    rlimit saved{};
    Limit(int r, rlim_t value) : resource(r) {
        getrlimit(resource, &saved);
        rlimit low = saved;
        low.rlim_cur = value;
        setrlimit(resource, &low);
    }
    ~Limit() override { setrlimit(resource, &saved); }
};

/// No file can be written past its current end: the disk is full.
struct DiskFull : Fault {
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    Limit limit{RLIMIT_FSIZE, 0};
    ~DiskFull() override { std::signal(SIGXFSZ, oldHandler); }
};

/// No file handle is free: the next open fails with "too many open files".
std::unique_ptr<Fault> OutOfFileHandles() {
    int lowestFree = ::dup(0);
    ::close(lowestFree);
    return std::make_unique<Limit>(RLIMIT_NOFILE, rlim_t(lowestFree));
}

/// progress.db is a link into a folder that is not there (an unplugged drive).
struct LinkToMissing : Fault {
    fs::path folder, away;
    LinkToMissing(const fs::path& db, const fs::path& realFolder) : folder(realFolder), away(realFolder.string() + "-away") {
        fs::create_directories(folder);
        fs::rename(db, folder / "progress.db");
        fs::create_symlink(folder / "progress.db", db);
        fs::rename(folder, away);
    }
    ~LinkToMissing() override { fs::rename(away, folder); }
};

TEST(SaveStoreFault, AHealthySaveIsNeverMovedAsideAndProgressIsSavedOnceTheFaultClears) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Fault>(const fs::path& db, const fs::path& spare)> fault;
        bool duringPlay;      // the fault starts after the save opened
        bool valuesReadable;  // the game can still read the saved values
        const char* says;     // the STORE line names the cause
    };
    const Case cases[] = {
        {"read-only file", [](auto& db, auto&) { return std::make_unique<Chmod>(db, fs::perms::owner_read); }, false, true, "read-only"},
        {"unreadable file", [](auto& db, auto&) { return std::make_unique<Chmod>(db, fs::perms::none); }, false, false, "ermission"},
        {"lock held at start", [](auto& db, auto&) { return std::make_unique<LockHeld>(db); }, false, true, "lock"},
        {"lock held in play", [](auto& db, auto&) { return std::make_unique<LockHeld>(db); }, true, true, "lock"},
        {"disk full in play", [](auto&, auto&) { return std::make_unique<DiskFull>(); }, true, true, "disk"},
        {"disk full at start", [](auto&, auto&) { return std::make_unique<DiskFull>(); }, false, false, "disk"},
        {"out of file handles", [](auto&, auto&) { return OutOfFileHandles(); }, false, false, "open files"},
        {"link to a missing file", [](auto& db, auto& spare) { return std::make_unique<LinkToMissing>(db, spare); }, false, false, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path db = dir / "progress.db";
        ASSERT_TRUE(SaveStore::Open(dir.path()));
        ASSERT_TRUE(SaveStore::SetInt("TotalCash", 300));
        SaveStore::Close();
        if (c.duringPlay) { ASSERT_TRUE(SaveStore::Open(dir.path())); }

        StoreErrors errors;
        {
            auto fault = c.fault(db, dir / "drive");
            const std::string before = ReadBytes(db);
            if (!c.duringPlay) { EXPECT_FALSE(SaveStore::Open(dir.path())); }
            EXPECT_EQ(SaveStore::GetInt("TotalCash", 100), c.valuesReadable ? 300 : 100);
            EXPECT_FALSE(SaveStore::SetInt("TotalGold", 7));
            EXPECT_EQ(SaveStore::GetInt("TotalGold"), 7);  // the game plays on with it
            EXPECT_TRUE(SaveStore::HasUnsaved());
            EXPECT_FALSE(SaveStore::SaveUnsaved());
            EXPECT_TRUE(ReadBytes(db) == before) << "the save changed under the fault";
        }
        ASSERT_FALSE(errors.lines.empty());
        EXPECT_NE(errors.lines[0].find(db.string()), std::string::npos) << errors.lines[0];
        EXPECT_NE(errors.lines[0].find(c.says), std::string::npos) << errors.lines[0];
        if (std::string(c.says) == "lock") {
            for (const auto& line : errors.lines) EXPECT_EQ(line.find("disk space"), std::string::npos) << line;
        }
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

        // The fault cleared: the next write saves, and with it what was kept in memory over
        // values that were read (over defaults it would overwrite real progress).
        EXPECT_TRUE(SaveStore::SetInt("Dollars", 5));
        EXPECT_FALSE(SaveStore::HasUnsaved());
        SaveStore::Close();
        ASSERT_TRUE(SaveStore::Open(dir.path()));
        EXPECT_EQ(SaveStore::GetInt("Dollars"), 5);
        EXPECT_EQ(SaveStore::GetInt("TotalCash"), 300);
        EXPECT_EQ(SaveStore::GetInt("TotalGold", -1), c.valuesReadable ? 7 : -1);
        SaveStore::Close();
    }
}

TEST(SaveStoreFault, ASaveThatCannotBeCreatedLeavesNoHalfMadeFilesBehind) {
    // Full from the first byte, and full once the new file's journal files were begun.
    for (rlim_t room : {rlim_t(0), rlim_t(8192)}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes a file");
        TempDir dir;
        auto files = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
            return names;
        };
        {
            StoreErrors errors;
            auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            {
                Limit full{RLIMIT_FSIZE, room};
                EXPECT_FALSE(SaveStore::Open(dir.path()));
            }
            std::signal(SIGXFSZ, oldHandler);
            EXPECT_FALSE(errors.lines.empty());
            EXPECT_TRUE(files().empty()) << "left behind: " << files().front();
        }
        ASSERT_TRUE(SaveStore::SetInt("TotalCash", 300));  // the disk has room again
        SaveStore::Close();
        EXPECT_EQ(files(), std::vector<std::string>{"progress.db"});
    }
}

TEST(SaveStoreFault, AnUnsavedWriteIsRetriedWithoutAnotherWrite) {
    TempDir dir;
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    {
        StoreErrors errors;
        LockHeld lock(dir / "progress.db");
        EXPECT_FALSE(SaveStore::SetInt("LevelsCleared", 3));
    }
    EXPECT_TRUE(SaveStore::SaveUnsaved());
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    EXPECT_EQ(SaveStore::GetInt("LevelsCleared"), 3);
    SaveStore::Close();
}

}  // namespace
}  // namespace vk
