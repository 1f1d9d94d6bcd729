#include "platform/store/SaveStore.h"

#include <sqlite3.h>  // Required for: the store file, its WAL journal and durable commits

#include <fcntl.h>     // Required for: open() of the data folder [Used in SyncFolder()]
#include <pwd.h>       // Required for: getpwuid_r() [Used in DefaultDataDir() without $HOME]
#include <unistd.h>    // Required for: fsync(), close()

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>  // Required for: renameat2() [Used in MoveNoReplace()]
#include <cstdlib>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/runtime/Log.h"

namespace vk {
namespace {
namespace fs = std::filesystem;

constexpr const char* kFileName = "progress.db";
/// Written into the file header so that a SQLite file of another program is never taken
/// for ours ("VKSP").
constexpr int kApplicationId = 0x564B5350;
/// Waiting this long for a lock before calling the file "in use" covers a second copy of
/// the game that is in the middle of a write.
constexpr int kBusyTimeoutMs = 1000;
/// Journal files SQLite may keep beside a database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
/// How often RetryWhenDue tries again to save what could not be saved.
constexpr auto kRetryEvery = std::chrono::minutes(1);

// `type` holds PrefType as an int; `value` has no declared type, so every value keeps the
// storage class it was bound with (INTEGER, REAL or TEXT) and reads back bit-exact.
constexpr const char* kSchema =
    "CREATE TABLE prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 2),"
    " value NOT NULL"
    ") WITHOUT ROWID";

struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* all = nullptr;
};

using Entry = SaveStore::Entry;

/// Invariant: `db` is null or open with every statement prepared; `path` is empty exactly
/// when `db` is the in-memory store (or null). `target` is the file Open was asked for;
/// while `path` is empty and `target` is not, the file could not be used and `db` holds the
/// values read from it (`fromFile`) or none.
/// Reads see `unsaved` (writes that did not reach the file, last write last) before `db`.
struct Store {
    // Recursive: a log listener reached from inside a call may itself use the store.
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    Statements st;
    fs::path path;
    fs::path target;
    bool fromFile = false;
    std::vector<Entry> unsaved;
    std::chrono::steady_clock::time_point lastTry{};
};

Store& S() {
    static Store s;
    return s;
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string ErrorOf(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg + " (code " + std::to_string(rc) + ")";
}

std::string Where(const Store& s) {
    if (!s.path.empty()) return s.path.string();
    return s.target.empty() ? std::string("the in-memory store") : s.target.string();
}

std::string ErrnoText(int err) { return std::system_category().message(err); }

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void FinalizeAll(Statements& st) {
    for (sqlite3_stmt** p : {&st.get, &st.set, &st.has, &st.clear, &st.all}) {
        sqlite3_finalize(*p);
        *p = nullptr;
    }
}

int PrepareAll(sqlite3* db, Statements& st) {
    struct Item {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    // Preparing these also checks the file's table has the columns and the key constraint
    // we rely on: the upsert does not prepare without a unique key.
    const Item items[] = {
        {&st.get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&st.set,
         "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&st.has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&st.clear, "DELETE FROM prefs"},
        {&st.all, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    for (const Item& item : items) {
        int rc = sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.stmt, nullptr);
        if (rc != SQLITE_OK) {
            FinalizeAll(st);
            return rc;
        }
    }
    return SQLITE_OK;
}

/// An error line written when the scope ends. Declared before a Reset, it runs after the
/// statement is cleared, so a log listener that itself reads the store finds it idle.
struct LogAfter {
    std::string line;
    ~LogAfter() {
        if (!line.empty()) Log::Error(line);
    }
};

/// Clears a statement for its next use; a reused statement must never keep a key bound.
struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void CloseConnection(Store& s) {
    FinalizeAll(s.st);
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.path.clear();
}

void CloseDb(Store& s) {
    CloseConnection(s);
    s.target.clear();
    s.fromFile = false;
    s.unsaved.clear();
}

bool OpenMemory(Store& s) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = Exec(db, kSchema);
    if (rc == SQLITE_OK) rc = PrepareAll(db, s.st);
    if (rc != SQLITE_OK) {
        Log::Error("STORE: could not create the in-memory store: " + ErrorOf(db, rc));
        sqlite3_close_v2(db);
        return false;
    }
    s.db = db;
    return true;
}

/// The open store, opening the in-memory one on first use. Null only if even that failed.
sqlite3* Db(Store& s) {
    if (!s.db) OpenMemory(s);
    return s.db;
}

// ---- opening a file ---------------------------------------------------------------------

/// Damaged: the file itself is bad and may be moved aside. Unavailable: the file may be
/// healthy but cannot be used now (permissions, lock, full disk, file handles): keep it.
enum class Verdict { Ok, Damaged, Unavailable };

struct Inspection {
    Verdict verdict = Verdict::Damaged;
    std::string reason;  ///< Completes "<path> ..." when not Ok.
    sqlite3* db = nullptr;
    Statements st;
};

Inspection Fail(sqlite3* db, int rc, const char* what) {
    Inspection r;
    int primary = rc & 0xff;
    r.verdict = Verdict::Unavailable;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        r.reason = "is locked by another program";
    } else if (primary == SQLITE_NOTADB) {
        r.verdict = Verdict::Damaged;
        r.reason = "is not a database";
    } else if (primary == SQLITE_CORRUPT) {
        r.verdict = Verdict::Damaged;
        r.reason = "is corrupt";
    } else if (primary == SQLITE_READONLY) {
        r.reason = "cannot be written";
    } else {
        r.reason = std::string("could not be ") + what;
    }
    r.reason += " (" + ErrorOf(db, rc) + ")";
    sqlite3_close_v2(db);
    return r;
}

/// Reads the 100-byte SQLite header ourselves, so that SQLite never opens a file that is
/// not ours: opening one would let it reset or delete the journals we must keep beside it.
/// A problem other than a bad header sets `unavailable`.
std::string CheckHeader(const fs::path& path, bool& unavailable) {
    unsigned char header[100];
    unavailable = true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "could not be read (" + ErrnoText(errno) + ")";
    ssize_t n = ::read(fd, header, sizeof header);
    int err = errno;
    ::close(fd);
    if (n < 0) return "could not be read (" + ErrnoText(err) + ")";
    unavailable = false;
    if (n < ssize_t(sizeof header)) return "is too short to be a database (" + std::to_string(n) + " bytes)";
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return "is not a database";
    // The application id is stored big-endian at offset 68.
    const std::uint32_t id = std::uint32_t(header[68]) << 24 | std::uint32_t(header[69]) << 16 |
                             std::uint32_t(header[70]) << 8 | std::uint32_t(header[71]);
    if (id != std::uint32_t(kApplicationId)) return "is not a progress store (another program's database)";
    return {};
}

/// Opens an existing regular file and proves it is a healthy, writable store of ours:
/// our header, readable to the last page, our schema, WAL journal, a write lock obtainable.
/// On Ok the connection is configured and its statements prepared.
/// Header, every page and the schema of a connection to `path`; Ok when they are ours.
Inspection Examine(sqlite3* db) {
    int rc;
    // quick_check reads every page (after replaying any WAL a killed run left), so damage
    // anywhere in the file shows now, not at some later read.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "read");
    std::string firstProblem;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line != "ok" && firstProblem.empty()) firstProblem = line;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return Fail(db, rc, "read");
    if (!firstProblem.empty()) {
        sqlite3_close_v2(db);
        return {Verdict::Damaged, "failed its integrity check (" + firstProblem + ")", nullptr, {}};
    }

    Statements st;
    if (PrepareAll(db, st) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {Verdict::Damaged, "is not a progress store (its table is not ours)", nullptr, {}};
    }
    return {Verdict::Ok, {}, db, st};
}

/// Opens `path` (an existing file) with `flags` and examines it; Ok with the connection
/// busy-timed and its statements prepared.
Inspection OpenAndExamine(const fs::path& path, int flags) {
    bool unavailable = false;
    if (std::string problem = CheckHeader(path, unavailable); !problem.empty())
        return {unavailable ? Verdict::Unavailable : Verdict::Damaged, problem, nullptr, {}};
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a file that vanished since we looked must not be recreated here.
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "opened");
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed, closing must not fold the WAL into it: a damaged file and
    // its journal go aside exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return Examine(db);
}

/// Opens an existing regular file and proves it is a healthy, writable store of ours:
/// our header, readable to the last page, our schema, WAL journal, a write lock obtainable.
/// On Ok the connection is configured and its statements prepared.
Inspection TryOpen(const fs::path& path) {
    Inspection found = OpenAndExamine(path, SQLITE_OPEN_READWRITE);
    if (found.verdict != Verdict::Ok) return found;
    sqlite3* db = found.db;
    Statements st = found.st;
    int rc;
    // SQLite quietly falls back to read-only when the file refuses writes.
    if (sqlite3_db_readonly(db, "main") == 1) {
        FinalizeAll(st);
        sqlite3_close_v2(db);
        return {Verdict::Unavailable, "cannot be written (the file is read-only)", nullptr, {}};
    }

    // FULL: each commit syncs the WAL, so an acknowledged write also survives power loss,
    // not only a killed process. The probe write lock finds a file we cannot write even
    // when the open above did not (a folder that refuses the -wal file, a lock held).
    sqlite3_stmt* mode = nullptr;
    std::string journal;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(mode, 0);
        journal = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(mode);
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK) rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(db, "ROLLBACK");
    if (rc != SQLITE_OK) {
        FinalizeAll(st);
        return Fail(db, rc, "written");
    }
    if (journal != "wal") {
        FinalizeAll(st);
        sqlite3_close_v2(db);
        return {Verdict::Unavailable, "cannot be written (no WAL journal: " + journal + ")", nullptr, {}};
    }
    // Healthy: a clean Close folds the WAL in and removes it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {Verdict::Ok, {}, db, st};
}

/// Makes renames and creations inside `folder` durable.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// rename() that never replaces an existing file. Returns 0 or an errno value.
int MoveNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS) return err;
    // A file system without RENAME_NOREPLACE: check, then rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

/// Moves `path` (when present) and its journal files to a fresh dated name beside it.
/// Returns the new name of `path`, or an empty path with `error` set.
fs::path MoveAside(const fs::path& path, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;

    const bool hasMain = Exists(path);
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = Exists(aside);
        for (const char* sfx : kSidecars) taken = taken || Exists(WithSuffix(aside, sfx));
        if (taken) continue;
        if (hasMain) {
            int err = MoveNoReplace(path, aside);
            if (err == EEXIST) continue;  // taken since we looked
            if (err != 0) {
                error = ErrnoText(err);
                return {};
            }
        }
        // The journals go with their file: left behind, SQLite would replay a stale WAL
        // into the fresh store.
        for (const char* sfx : kSidecars) {
            fs::path from = WithSuffix(path, sfx);
            if (!Exists(from)) continue;
            if (int err = MoveNoReplace(from, WithSuffix(aside, sfx)); err != 0) {
                error = "its " + std::string(sfx + 1) + " file: " + ErrnoText(err);
                return {};
            }
        }
        SyncFolder(path.parent_path());
        return aside;
    }
    error = "no free name beside it";
    return {};
}

/// Builds an empty store under a temporary name and renames it into place, so `path`
/// only ever holds a complete store: a run killed half-way leaves the temporary file,
/// which the next run discards, never a half-made progress.db; a failed build removes it.
int CreateFresh(const fs::path& path, std::string& error) {
    const fs::path temp = WithSuffix(path, ".new");
    std::error_code ec;
    fs::remove(temp, ec);
    for (const char* sfx : kSidecars) fs::remove(WithSuffix(temp, sfx), ec);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::string setup = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; " + kSchema;
    if (rc == SQLITE_OK) rc = Exec(db, setup.c_str());
    if (rc != SQLITE_OK) error = ErrorOf(db, rc);
    // Closing the last connection checkpoints the WAL into the file and removes it.
    int closeRc = sqlite3_close_v2(db);
    if (rc == SQLITE_OK && closeRc != SQLITE_OK) {
        rc = closeRc;
        error = ErrorOf(nullptr, closeRc);
    }
    if (rc == SQLITE_OK) {
        if (int err = MoveNoReplace(temp, path); err != 0) {
            rc = SQLITE_CANTOPEN;
            error = "rename into place: " + ErrnoText(err);
        } else {
            SyncFolder(path.parent_path());
        }
    }
    if (rc != SQLITE_OK) {  // nothing half-made stays beside the save (a full disk fails here)
        fs::remove(temp, ec);
        for (const char* sfx : kSidecars) fs::remove(WithSuffix(temp, sfx), ec);
    }
    return rc;
}

void UseFile(Store& s, Inspection& ok, const fs::path& path) {
    s.db = ok.db;
    s.st = ok.st;
    s.path = path;
}

// ---- writes that have not reached the file ----------------------------------------------

/// Binds nothing but the key; the caller's Reset clears it.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

/// What to do about a file that cannot be used or written now, from the reason given.
std::string AdviceFor(const std::string& reason) {
    auto has = [&](const char* word) { return reason.find(word) != std::string::npos; };
    if (has("lock") || has("busy")) return "Another program holds the save's lock: close the other copy of the game";
    if (has("open files")) return "Close some programs or raise the open-file limit";
    if (has("disk") || has("full")) return "Free some disk space";
    if (has("does not exist")) return "Restore the file the link points to, or remove the link";
    return "Check the permissions of the save and of its folder (the game must read and write both)";
}

const Entry* FindUnsaved(const Store& s, std::string_view key) {
    for (const Entry& e : s.unsaved)
        if (e.key == key) return &e;
    return nullptr;
}

/// Adds `e` to `into`, replacing an earlier write of the same key (one entry per key).
void Remember(std::vector<Entry>& into, const Entry& e) {
    for (Entry& old : into)
        if (old.key == e.key) {
            old = e;
            return;
        }
    into.push_back(e);
}

int StepSet(Store& s, const Entry& e) {
    Reset reset{s.st.set};
    BindKey(s.st.set, e.key);
    sqlite3_bind_int(s.st.set, 2, int(e.type));
    switch (e.type) {
        case PrefType::Int: sqlite3_bind_int(s.st.set, 3, e.intValue); break;
        // float -> double is exact, and so is the way back in GetFloat.
        case PrefType::Float: sqlite3_bind_double(s.st.set, 3, double(e.floatValue)); break;
        case PrefType::String:
            sqlite3_bind_text(s.st.set, 3, e.stringValue.data(), int(e.stringValue.size()), SQLITE_TRANSIENT);
            break;
    }
    int rc = sqlite3_step(s.st.set);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Makes the file the store again when it can be used. Values kept in memory over defaults
/// (the file could not be read) are dropped: written over the file they would replace the
/// player's real progress with a fresh install's.
bool Reattach(Store& s, std::string& error) {
    std::string created;
    bool never = !Exists(s.target);
    for (const char* sfx : kSidecars) never = never && !Exists(WithSuffix(s.target, sfx));
    if (never && CreateFresh(s.target, created) != SQLITE_OK) {
        error = "could not be created (" + created + ")";
        return false;
    }
    Inspection found = TryOpen(s.target);
    if (found.verdict != Verdict::Ok) {
        error = found.reason;
        return false;
    }
    if (!s.fromFile && !s.unsaved.empty()) {
        Log::Error("STORE: " + s.target.string() + " can be used again; its saved values replace the " +
                   std::to_string(s.unsaved.size()) + " this run kept in memory while it could not be read");
        s.unsaved.clear();
    }
    CloseConnection(s);
    UseFile(s, found, s.target);
    s.fromFile = true;
    return true;
}

/// Commits what is unsaved and then `writes`, all in one transaction. On failure every
/// write joins `unsaved` (reads see it, the next commit retries it) and `error` says why.
bool CommitWrites(Store& s, const std::vector<Entry>& writes, std::string& error) {
    s.lastTry = std::chrono::steady_clock::now();
    const bool hadUnsaved = !s.unsaved.empty() || (s.path.empty() && !s.target.empty());
    int rc = SQLITE_OK;
    if (s.path.empty() && !s.target.empty()) {
        if (!Reattach(s, error)) {
            for (const Entry& w : writes) Remember(s.unsaved, w);
            return false;
        }
    }
    if (!Db(s)) {
        error = "no store could be opened";
        return false;
    }
    rc = Exec(s.db, "BEGIN IMMEDIATE");
    for (const Entry& e : s.unsaved)
        if (rc == SQLITE_OK) rc = StepSet(s, e);
    for (const Entry& e : writes)
        if (rc == SQLITE_OK) rc = StepSet(s, e);
    if (rc == SQLITE_OK) rc = Exec(s.db, "COMMIT");
    if (rc != SQLITE_OK) {
        error = ErrorOf(s.db, rc);
        error += ". " + AdviceFor(error);
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        for (const Entry& w : writes) Remember(s.unsaved, w);
        return false;
    }
    s.unsaved.clear();
    if (hadUnsaved && !s.path.empty()) Log::Info("STORE: saved to " + s.path.string() + " again; nothing is waiting in memory");
    return true;
}

std::string KeyList(const std::vector<Entry>& writes) {
    std::string keys;
    for (const Entry& e : writes) keys += (keys.empty() ? "" : ", ") + Quoted(e.key);
    return keys;
}

/// Commits `writes` from a caller holding the lock; logs one line when they are not durable.
bool Save(Store& s, const std::vector<Entry>& writes) {
    std::string error;
    if (CommitWrites(s, writes, error)) return true;
    Log::Error("STORE: could not save " + KeyList(writes) + " to " + Where(s) + ": " + error +
               ". The game plays on with the new values and saves them at the next write that succeeds");
    return false;
}

/// Reads `path` without writing to it and puts a copy of its values in a fresh in-memory
/// store. On failure `verdict` says whether the file is damaged.
bool ReadIntoMemory(Store& s, const fs::path& path, Verdict& verdict, std::string& problem) {
    Inspection found = OpenAndExamine(path, SQLITE_OPEN_READONLY);
    verdict = found.verdict;
    if (found.verdict != Verdict::Ok) {
        problem = found.reason;
        return false;
    }
    FinalizeAll(found.st);
    sqlite3* mem = nullptr;
    int rc = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(mem, "main", found.db, "main");
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(mem);
        int finish = copy ? sqlite3_backup_finish(copy) : SQLITE_OK;
        if (rc == SQLITE_DONE) rc = finish;
    }
    if (rc == SQLITE_OK) rc = PrepareAll(mem, s.st);
    if (rc != SQLITE_OK) {
        verdict = Verdict::Unavailable;
        problem = "could not be read (" + ErrorOf(mem, rc) + ")";
        sqlite3_close_v2(mem);
        sqlite3_close_v2(found.db);
        return false;
    }
    sqlite3_close_v2(found.db);
    s.db = mem;
    return true;
}

/// The file at `path` cannot be used now: keep it where it is, play on with what could be
/// read, and save to it once it can be used. `nothingToRead` when no save exists yet.
bool Detach(Store& s, const fs::path& path, const std::string& reason, bool nothingToRead) {
    s.target = path;
    s.lastTry = std::chrono::steady_clock::now();
    Verdict verdict;
    std::string readProblem;
    const bool read = !nothingToRead && ReadIntoMemory(s, path, verdict, readProblem);
    if (!read) OpenMemory(s);
    s.fromFile = read || nothingToRead;
    const char* playing = read ? "playing on with its saved values"
                          : nothingToRead ? "playing on"
                                          : "playing on from the defaults (its values could not be read)";
    Log::Error("STORE: " + path.string() + " " + reason + "; " + playing +
               ", keeping new progress in memory and saving it as soon as the file can be used. " + AdviceFor(reason));
    return false;
}

/// Steps `get` for `key`. True with the row current when a value of `type` is stored.
bool Find(Store& s, std::string_view key, PrefType type, LogAfter& log) {
    BindKey(s.st.get, key);
    int rc = sqlite3_step(s.st.get);
    if (rc == SQLITE_ROW) return sqlite3_column_int(s.st.get, 0) == int(type);
    if (rc != SQLITE_DONE)
        log.line = "STORE: could not read " + Quoted(key) + " from " + Where(s) + ": " + ErrorOf(s.db, rc) +
                   "; using the default";
    return false;
}

Entry Make(std::string_view key, PrefType type) {
    Entry e;
    e.key = std::string(key);
    e.type = type;
    return e;
}

Entry IntEntry(std::string_view key, std::int32_t v) {
    Entry e = Make(key, PrefType::Int);
    e.intValue = v;
    return e;
}
Entry FloatEntry(std::string_view key, float v) {
    Entry e = Make(key, PrefType::Float);
    e.floatValue = v;
    return e;
}
Entry StringEntry(std::string_view key, std::string_view v) {
    Entry e = Make(key, PrefType::String);
    e.stringValue = std::string(v);
    return e;
}

std::string NaNRefusal(std::string_view key) {
    // SQLite stores NaN as NULL, which would read back as "absent".
    return "STORE: refused to save NaN under " + Quoted(key) + "; the previous value stays";
}

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd pw{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return {};
}

}  // namespace

fs::path SaveStore::DefaultDataDir() {
    if (const char* dir = std::getenv("VORNEK_DATA_DIR"); dir && *dir) return dir;
    // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "vornek-strike";
    std::string home = HomeDir();
    if (home.empty()) return "vornek-strike";
    return fs::path(home) / ".local" / "share" / "vornek-strike";
}

namespace {
/// Why `path` cannot be a store, before SQLite looks at it; empty when it may be one.
/// Sets `missing` when nothing is there at all.
std::string ProblemBeforeOpening(const fs::path& path, bool& missing, bool& danglingLink) {
    std::error_code ec;
    missing = false;
    danglingLink = false;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(st)) {
        danglingLink = true;
        return "is a link to " + fs::read_symlink(path, ec).string() + ", which does not exist";
    }
    if (!fs::exists(st)) {
        bool orphans = false;
        for (const char* sfx : kSidecars) orphans = orphans || Exists(WithSuffix(path, sfx));
        missing = !orphans;
        return orphans ? "is missing but its journal files remain" : "does not exist";
    }
    if (fs::is_directory(st)) return "is a folder, not a file";
    if (!fs::is_regular_file(st)) return "is not a regular file";
    // We never leave an empty file (see CreateFresh): something else truncated it.
    if (fs::file_size(path, ec) == 0 && !ec) return "is empty";
    return {};
}
}  // namespace

bool SaveStore::Open(const fs::path& dataDir) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseDb(s);

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir)) {
        Log::Error("STORE: cannot use the data folder " + dataDir.string() + " (" +
                        (ec ? ec.message() : std::string("not a folder")) +
                        "); progress will not be saved this run. Pass a writable folder with --data-dir");
        return false;
    }
    const fs::path path = dataDir / kFileName;

    bool missing = false, dangling = false;
    std::string problem = ProblemBeforeOpening(path, missing, dangling);  // completes "<path> ..."
    if (dangling) return Detach(s, path, problem, false);
    if (missing) problem.clear();
    if (problem.empty() && !missing) {
        Inspection found = TryOpen(path);
        if (found.verdict == Verdict::Ok) {
            UseFile(s, found, path);
            s.target = path;
            s.fromFile = true;
            return true;
        }
        if (found.verdict == Verdict::Unavailable) return Detach(s, path, found.reason, false);
        problem = found.reason;
    }

    std::string notice;  // the one line a recovered file gets, logged once the fresh store is up
    if (!problem.empty()) {
        std::string error;
        fs::path aside = MoveAside(path, error);
        if (aside.empty()) {
            Log::Error("STORE: " + path.string() + " " + problem + " and could not be moved aside (" + error +
                            "); progress will not be saved this run. Move or delete the file by hand");
            return false;
        }
        notice = "STORE: " + path.string() + " " + problem + "; moved aside to " + aside.string() +
                 "; starting with a fresh store";
    }

    std::string error;
    Inspection fresh;
    if (int rc = CreateFresh(path, error); rc == SQLITE_OK) {
        fresh = TryOpen(path);
        error = fresh.reason;
    }
    if (!notice.empty()) Log::Error(notice);
    if (fresh.verdict != Verdict::Ok) return Detach(s, path, "could not be created (" + error + ")", true);
    UseFile(s, fresh, path);
    s.target = path;
    s.fromFile = true;
    return true;
}

bool SaveStore::OpenToRead(const fs::path& dataDir, std::string& problem) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseDb(s);
    const fs::path path = dataDir / kFileName;
    bool missing = false, dangling = false;
    problem = ProblemBeforeOpening(path, missing, dangling);
    if (!problem.empty()) {
        if (!missing && !dangling) problem = "is damaged: " + problem + "; the game will move it aside when it starts";
        problem = path.string() + " " + problem;
        return false;
    }
    Verdict verdict = Verdict::Ok;
    if (ReadIntoMemory(s, path, verdict, problem)) return true;
    problem = path.string() + " " +
              (verdict == Verdict::Damaged ? "is damaged: " + problem + "; the game will move it aside when it starts"
                                           : problem + ". " + AdviceFor(problem));
    return false;
}

void SaveStore::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseDb(s);
}

bool SaveStore::IsOpen() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.db && !s.path.empty();
}

fs::path SaveStore::Path() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.path;
}

std::int32_t SaveStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (const Entry* e = FindUnsaved(s, key)) return e->type == PrefType::Int ? e->intValue : defaultValue;
    if (!Db(s)) return defaultValue;
    LogAfter log;
    Reset reset{s.st.get};
    if (!Find(s, key, PrefType::Int, log) || sqlite3_column_type(s.st.get, 1) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 v = sqlite3_column_int64(s.st.get, 1);
    // Only another program could have stored a wider integer; do not wrap it.
    if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return std::int32_t(v);
}

float SaveStore::GetFloat(std::string_view key, float defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (const Entry* e = FindUnsaved(s, key)) return e->type == PrefType::Float ? e->floatValue : defaultValue;
    if (!Db(s)) return defaultValue;
    LogAfter log;
    Reset reset{s.st.get};
    if (!Find(s, key, PrefType::Float, log)) return defaultValue;
    int storage = sqlite3_column_type(s.st.get, 1);
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return defaultValue;
    return float(sqlite3_column_double(s.st.get, 1));
}

std::string SaveStore::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (const Entry* e = FindUnsaved(s, key))
        return e->type == PrefType::String ? e->stringValue : std::string(defaultValue);
    if (!Db(s)) return std::string(defaultValue);
    LogAfter log;
    Reset reset{s.st.get};
    if (!Find(s, key, PrefType::String, log) || sqlite3_column_type(s.st.get, 1) != SQLITE_TEXT)
        return std::string(defaultValue);
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s.st.get, 1));
    return std::string(text ? text : "", size_t(sqlite3_column_bytes(s.st.get, 1)));
}

bool SaveStore::SetInt(std::string_view key, std::int32_t value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return Save(s, {IntEntry(key, value)});
}

bool SaveStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Error(NaNRefusal(key));
        return false;
    }
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return Save(s, {FloatEntry(key, value)});
}

bool SaveStore::SetString(std::string_view key, std::string_view value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return Save(s, {StringEntry(key, value)});
}

bool SaveStore::HasKey(std::string_view key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (FindUnsaved(s, key)) return true;
    if (!Db(s)) return false;
    LogAfter log;
    Reset reset{s.st.has};
    BindKey(s.st.has, key);
    int rc = sqlite3_step(s.st.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        log.line = "STORE: could not read " + Quoted(key) + " from " + Where(s) + ": " + ErrorOf(s.db, rc);
    return rc == SQLITE_ROW;
}

bool SaveStore::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (!Db(s)) return false;
    LogAfter log;
    if (s.path.empty() && !s.target.empty()) {
        log.line = "STORE: could not erase " + s.target.string() + ": the file cannot be used now; the old values stay";
        return false;
    }
    Reset reset{s.st.clear};
    int rc = sqlite3_step(s.st.clear);
    if (rc == SQLITE_DONE) {
        s.unsaved.clear();
        return true;
    }
    log.line = "STORE: could not erase " + Where(s) + ": " + ErrorOf(s.db, rc) + "; the old values stay";
    return false;
}

std::vector<SaveStore::Entry> SaveStore::All() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<Entry> entries;
    if (!Db(s)) return entries;
    LogAfter log;
    Reset reset{s.st.all};
    int rc;
    while ((rc = sqlite3_step(s.st.all)) == SQLITE_ROW) {
        Entry e;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s.st.all, 0));
        e.key.assign(key ? key : "", size_t(sqlite3_column_bytes(s.st.all, 0)));
        if (FindUnsaved(s, e.key)) continue;  // added below
        int storage = sqlite3_column_type(s.st.all, 2);
        switch (sqlite3_column_int(s.st.all, 1)) {
            case int(PrefType::Int): {
                sqlite3_int64 v = sqlite3_column_int64(s.st.all, 2);
                if (storage != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) continue;  // as GetInt
                e.type = PrefType::Int;
                e.intValue = std::int32_t(v);
                break;
            }
            case int(PrefType::Float):
                if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) continue;
                e.type = PrefType::Float;
                e.floatValue = float(sqlite3_column_double(s.st.all, 2));
                break;
            case int(PrefType::String): {
                if (storage != SQLITE_TEXT) continue;
                e.type = PrefType::String;
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s.st.all, 2));
                e.stringValue.assign(text ? text : "", size_t(sqlite3_column_bytes(s.st.all, 2)));
                break;
            }
            default:
                continue;
        }
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE)
        log.line = "STORE: could not list " + Where(s) + ": " + ErrorOf(s.db, rc) + "; the list is incomplete";
    if (!s.unsaved.empty()) {
        entries.insert(entries.end(), s.unsaved.begin(), s.unsaved.end());
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
    return entries;
}

bool SaveStore::HasUnsaved() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return !s.unsaved.empty() || (s.path.empty() && !s.target.empty());
}

bool SaveStore::SaveUnsaved() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (s.unsaved.empty() && !(s.path.empty() && !s.target.empty())) return true;
    std::string error;
    return CommitWrites(s, {}, error);
}

void SaveStore::RetryWhenDue() {
    Store& s = S();
    std::unique_lock lock(s.mutex, std::try_to_lock);
    if (!lock.owns_lock() || (s.unsaved.empty() && !(s.path.empty() && !s.target.empty()))) return;
    if (std::chrono::steady_clock::now() - s.lastTry < kRetryEvery) return;
    std::string error;
    CommitWrites(s, {}, error);
}

// ---- transactions -------------------------------------------------------------------------

const SaveStore::Entry* SaveStore::Transaction::Find(std::string_view key) const {
    for (const Entry& e : writes_)
        if (e.key == key) return &e;
    return nullptr;
}

std::int32_t SaveStore::Transaction::GetInt(std::string_view key, std::int32_t defaultValue) const {
    if (const Entry* e = Find(key)) return e->type == PrefType::Int ? e->intValue : defaultValue;
    return SaveStore::GetInt(key, defaultValue);
}

float SaveStore::Transaction::GetFloat(std::string_view key, float defaultValue) const {
    if (const Entry* e = Find(key)) return e->type == PrefType::Float ? e->floatValue : defaultValue;
    return SaveStore::GetFloat(key, defaultValue);
}

std::string SaveStore::Transaction::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Entry* e = Find(key)) return e->type == PrefType::String ? e->stringValue : std::string(defaultValue);
    return SaveStore::GetString(key, defaultValue);
}

bool SaveStore::Transaction::HasKey(std::string_view key) const { return Find(key) || SaveStore::HasKey(key); }

void SaveStore::Transaction::SetInt(std::string_view key, std::int32_t value) { Remember(writes_, IntEntry(key, value)); }

void SaveStore::Transaction::SetFloat(std::string_view key, float value) {
    if (std::isnan(value) && refused_.empty()) refused_ = NaNRefusal(key);
    Remember(writes_, FloatEntry(key, value));
}

void SaveStore::Transaction::SetString(std::string_view key, std::string_view value) {
    Remember(writes_, StringEntry(key, value));
}

std::int32_t SaveStore::Transaction::AddInt(std::string_view key, std::int32_t amount, std::int32_t defaultValue) {
    const std::int64_t sum = std::int64_t(GetInt(key, defaultValue)) + amount;
    const std::int32_t value = std::int32_t(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    SetInt(key, value);
    return value;
}

bool SaveStore::Transaction::Commit() {
    std::vector<Entry> writes = std::move(writes_);
    writes_.clear();
    if (!refused_.empty()) {
        Log::Error(refused_ + " and nothing else of its transaction is saved");
        refused_.clear();
        return false;
    }
    if (writes.empty()) return true;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return Save(s, writes);
}

}  // namespace vk
