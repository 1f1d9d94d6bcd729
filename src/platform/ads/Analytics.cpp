// The local analytics service: events to the trace and to a capped, once-rotated JSON Lines
// file in the data folder. A file that cannot be written costs one log line, never the game.
#include "platform/ads/AnalyticsService.h"

#include <nlohmann/json.hpp>  // Required for: json [one event line]

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

// These three are process-wide, so SetEventFolder and SetEventFileCap can run before an analytics
// service exists and apply to the local service of each world. gFolder counts only while
// gFolderSet is true.
fs::path gFolder;
bool gFolderSet = false;
std::uintmax_t gCap = 1u << 20;

// An explicit folder wins, then the folder holding the open save file; an empty path makes Append
// write nothing. Append asks again for each event, so a store opened later takes effect from the
// next event.
fs::path EventFolder() {
    if (gFolderSet) return gFolder;
    if (SaveStore::IsOpen()) return SaveStore::Path().parent_path();
    return {};
}

std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Keeps the part below one second: 1700000000123 ms since the epoch leaves 123.
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

class LocalAnalytics final : public AnalyticsService {
public:
    void SetCollectionEnabled(bool on) override { enabled_ = on; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        Log::Info("ADS: analytics user property " + name + " = " + value);
    }
    void SetSessionTimeoutSeconds(int seconds) override { sessionTimeout_ = seconds; }

    // While collection is off an event is dropped entirely, reaching neither the trace nor the
    // file.
    void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::int64_t>>& params) override {
        if (!enabled_) return;
        Value fields = Value::Object({{"name", name}});
        nlohmann::json line = {{"time", UtcNow()}, {"name", name}};
        for (auto& [k, v] : params) {
            // The trace gets the number as a double, exact only up to 2^53; the file line keeps
            // the full 64-bit integer.
            fields.set(k, Value(double(v)));
            line[k] = v;
        }
        if (World* w = World::TryCurrent()) w->Trace("analytics", fields);
        Append(line.dump() + "\n");
    }

private:
    void Append(const std::string& text) {
        fs::path folder = EventFolder();
        if (folder.empty()) return;
        fs::path file = folder / "analytics.jsonl";
        std::error_code ec;
        auto size = fs::file_size(file, ec);
        // Rotates before the write that would pass the cap: with 1048576, a file of 1048500 bytes
        // and a 100-byte line make 1048600, so the file moves first. For a file that does not
        // exist yet file_size sets ec, and rotation is skipped.
        if (!ec && size + text.size() > gCap) {
            fs::rename(file, folder / "analytics.jsonl.1", ec);  // replaces the older copy
            // When the move fails the full file is deleted instead, so the cap holds at the cost
            // of the events in it.
            if (ec) fs::remove(file, ec);
        }
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << text;
        // Testing the stream after the write covers both a failed open and a failed write; warned_
        // limits the message to one per service.
        if (!out && !warned_) {
            warned_ = true;
            Log::Error("ADS: cannot write analytics events to " + file.string() +
                       "; events go to the trace only. Check the data folder's permissions and free space");
        }
    }

    bool enabled_ = true;
    bool warned_ = false;
    int sessionTimeout_ = 1800;
};

struct AnalyticsSlot : WorldService {
    std::unique_ptr<AnalyticsService> impl;
};

}  // namespace

AnalyticsService& Analytics::Get() {
    auto& slot = World::Current().ServiceOf<AnalyticsSlot>();
    if (!slot.impl) slot.impl = std::make_unique<LocalAnalytics>();
    return *slot.impl;
}

AnalyticsService& Analytics::Install(std::unique_ptr<AnalyticsService> service) {
    auto& slot = World::Current().ServiceOf<AnalyticsSlot>();
    // Destroys the service installed before, so references obtained earlier from Get must not be
    // used afterwards.
    slot.impl = std::move(service);
    return *slot.impl;
}

void Analytics::SetEventFolder(const fs::path& folder) {
    gFolder = folder;
    gFolderSet = !folder.empty();
}

void Analytics::SetEventFileCap(std::uintmax_t bytes) { gCap = bytes; }

}  // namespace vk
