#pragma once
// The persistent key-value store that holds everything the game keeps between runs.
// One SQLite file, `<data dir>/progress.db`; every write is committed before it returns,
// so nothing acknowledged is lost if the process dies. Game code reads and writes it
// under the names of core/SavedKeys.h.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

/// The type a value was last written with. Reads are typed: a key holds one type at a time.
enum class PrefType { Int, Float, String };

/// Persistent store of int, float and string values under case-sensitive keys.
///
/// A save that is healthy but cannot be used right now (read-only, unreadable, locked by
/// another program, disk full, out of file handles, a link to a missing file) is never moved
/// aside: the game plays on with the values it could read, keeps what it could not save in
/// memory (reads see it), and tries again at every later write and whenever RetryWhenDue
/// finds the last try a minute old. Only a damaged file is moved aside (see Open).
///
/// Types are kept apart: `GetInt` on a key last written with `SetFloat` (or `SetString`)
/// returns the default, never a converted value, so a value the game never wrote as an int
/// cannot leak into the currencies. Writing a key with another type replaces the old value
/// and its type; `HasKey` is true whatever the type.
///
/// Until `Open` succeeds (and again after `Close`) the calls work on an empty in-memory
/// store, so tests and headless tools run without touching a save; what is written there is
/// dropped by the next `Open` or `Close`.
///
/// Every call is safe from any thread (one lock); the game calls it from the main thread.
/// A write costs one synchronous commit (a few hundred microseconds on a disk): write when a
/// value changes, not every frame.
class SaveStore {
public:
    /// One stored value, for tools that list a save.
    struct Entry {
        std::string key;
        PrefType type = PrefType::Int;
        std::int32_t intValue = 0;  ///< Meaningful when type == Int.
        float floatValue = 0.f;     ///< Meaningful when type == Float.
        std::string stringValue;    ///< Meaningful when type == String.
    };

    /// The folder the game keeps its save in when no `--data-dir` is given:
    /// `$VORNEK_DATA_DIR` if set, else `$XDG_DATA_HOME/vornek-strike`, else
    /// `~/.local/share/vornek-strike`. Does not create it.
    static std::filesystem::path DefaultDataDir();

    class Transaction;

    /// Opens (or creates) `dataDir/progress.db`, creating `dataDir` if needed, and makes it
    /// the store every later call uses. A damaged file — not a database, corrupt, not ours,
    /// a folder — is never overwritten: it is renamed aside with its journal files to
    /// `progress.db.corrupt-YYYYMMDD-HHMMSS[-N]`, one `STORE:` error line says where, and a
    /// fresh store is created in its place.
    /// Returns false after one `STORE:` error line when the file cannot be used now (see the
    /// class comment): its values, when readable, are read into memory and saving is retried.
    static bool Open(const std::filesystem::path& dataDir);
    /// Reads `dataDir/progress.db` without ever changing it (no journal replay into the file,
    /// no moving aside, no creating). Returns false with `problem` set ("is damaged: ...",
    /// "is locked ...") when the values cannot be read; otherwise All() lists them.
    static bool OpenToRead(const std::filesystem::path& dataDir, std::string& problem);
    /// Closes the file store (all writes are already on disk) and returns to a fresh
    /// in-memory store.
    static void Close();
    /// True while a file store is open.
    static bool IsOpen();
    /// The open file, or an empty path when the in-memory store is in use.
    static std::filesystem::path Path();

    /// The int stored under `key`, or `defaultValue` when absent or of another type.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static std::int32_t GetInt(std::string_view key) { return GetInt(key, 0); }
    /// The float stored under `key`, or `defaultValue` when absent or of another type.
    static float GetFloat(std::string_view key, float defaultValue);
    static float GetFloat(std::string_view key) { return GetFloat(key, 0.f); }
    /// The string stored under `key`, or `defaultValue` when absent or of another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// Writes and commits. Returns true once the value is durable; false after a `STORE:`
    /// error line (disk full, read-only, locked), in which case the value is kept in memory
    /// (reads return it) and saved with the next write that succeeds.
    static bool SetInt(std::string_view key, std::int32_t value);
    /// As SetInt. NaN cannot be stored: it is refused with an error line.
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes every key; returns false after a `STORE:` error line if that failed.
    static bool DeleteAll();

    /// Every stored value, sorted by key (byte order, so "B" comes before "a").
    static std::vector<Entry> All();

    /// True while some written value has not reached the file.
    static bool HasUnsaved();
    /// Tries now to save what could not be saved; true when nothing is left unsaved.
    static bool SaveUnsaved();
    /// Calls SaveUnsaved when something is unsaved and the last try is a minute old (real
    /// time); cheap enough to call every frame.
    static void RetryWhenDue();
};

/// Several writes that reach the file together or not at all: a payout, a purchase. Reads
/// through it see its own writes first. Nothing is written until Commit; a transaction
/// dropped without Commit writes nothing.
///
///     SaveStore::Transaction t;
///     t.AddInt(SavedKeys::TotalCash, -price, SavedKeys::TotalCashDefault);
///     t.SetInt(SavedKeys::Purchased(name), 1);
///     t.Commit();
class SaveStore::Transaction {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, std::int32_t value);
    /// NaN cannot be stored: the whole transaction is then refused at Commit.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Adds `amount` to the int under `key` (or to `defaultValue`), stopping at the int
    /// range instead of wrapping; returns the new value.
    std::int32_t AddInt(std::string_view key, std::int32_t amount, std::int32_t defaultValue);

    /// Commits every write at once. True once all are durable; false after one `STORE:`
    /// line, in which case all of them are kept in memory and saved together later (or,
    /// for a refused NaN, none is kept). The transaction is empty afterwards.
    bool Commit();

private:
    const Entry* Find(std::string_view key) const;
    std::vector<Entry> writes_;
    std::string refused_;  ///< Why Commit must refuse, when not empty.
};

}  // namespace vk
