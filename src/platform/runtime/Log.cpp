/*
 * Sends a log line to stderr, if printing is on and its level is high enough, and then to the
 * listeners whatever those settings are.
 */
#include "platform/runtime/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace vk::Log {
namespace {
struct State {
    LogLevel printLevel = LogLevel::Info;
    bool printing = true;
    int nextId = 1;
    std::vector<std::pair<int, Listener>> listeners;
};
// Built on first use, so logging also works during static initialisation.
State& S() { static State s; return s; }
}  // namespace

void Write(LogLevel level, std::string_view message) {
    auto& s = S();
    if (s.printing && level >= s.printLevel)
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "", int(message.size()), message.data());
    // Copy: a listener may add or remove listeners.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(level, message);
}
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
void SetPrintLevel(LogLevel level) { S().printLevel = level; }
void SetPrinting(bool on) { S().printing = on; }
int AddListener(Listener listener) {
    auto& s = S();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
    return s.nextId++;
}
void RemoveListener(int id) {
    auto& l = S().listeners;
    std::erase_if(l, [id](auto& p) { return p.first == id; });
}
}  // namespace vk::Log
