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

    /// Opens (or creates) `dataDir/progress.db`, creating `dataDir` if needed, and makes it
    /// the store every later call uses. A file that cannot be used — not a database, corrupt,
    /// not ours, a folder, read-only — is never overwritten: it is renamed aside with its
    /// journal files to `progress.db.corrupt-YYYYMMDD-HHMMSS[-N]`, one `STORE:` error line
    /// says where, and a fresh store is created in its place.
    /// Returns false (after a `STORE:` error line) only when no file store could be opened at
    /// all; the in-memory store is then in use and progress is not saved this run.
    static bool Open(const std::filesystem::path& dataDir);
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
    /// error line (disk full, I/O error), in which case the store keeps its previous value.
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
};

}  // namespace vk
