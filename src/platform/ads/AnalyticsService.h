#pragma once
// The analytics event service: named events with optional integer parameters. The local
// one records each event to the trace ("analytics" with "name") and, when a data folder
// is open, appends it to analytics.jsonl there (one JSON object a line with "time" and
// "name"; past 1 MiB the file is moved to analytics.jsonl.1, replacing the older one).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vk {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void SetCollectionEnabled(bool on) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetSessionTimeoutSeconds(int seconds) = 0;
    /// Logs an event; the parameters are (name, integer value) pairs.
    virtual void LogEvent(const std::string& name,
                          const std::vector<std::pair<std::string, std::int64_t>>& params = {}) = 0;
};

namespace Analytics {
/// The standard name of the login event.
inline constexpr const char* kLoginEvent = "login";
/// The current world's analytics service, installing the local one when none is.
AnalyticsService& Get();
AnalyticsService& Install(std::unique_ptr<AnalyticsService> service);
/// Where the local service writes events: `<folder>/analytics.jsonl`. Empty (the default
/// until a save folder is open) keeps events in the trace only.
void SetEventFolder(const std::filesystem::path& folder);
/// The events file's size cap in bytes (tests lower it).
void SetEventFileCap(std::uintmax_t bytes);
}  // namespace Analytics

}  // namespace vk
