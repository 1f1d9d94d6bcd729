#include "app/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/runtime/Time.h"

namespace vk::app {

bool TraceFile::Open(const std::filesystem::path& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

TraceFile::~TraceFile() {
    if (file_) std::fclose(file_);
}

void TraceFile::Write(const std::string& event, const Value& fields) {
    if (!file_) return;
    // Game time to the millisecond keeps lines comparable between runs.
    double t = std::round(double(Time::time) * 1000.0) / 1000.0;
    Value line = Value::Object({{"frame", Time::frameCount}, {"time", t}, {"event", event}});
    if (fields.isObject())
        for (auto& [k, v] : fields.members()) line.set(k, v);
    std::string text = line.ToJson();
    // Flushed: a crash or kill still leaves every line written so far.
    if (std::fprintf(file_, "%s\n", text.c_str()) < 0 || std::fflush(file_) != 0) {
        error_ = std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace vk::app
