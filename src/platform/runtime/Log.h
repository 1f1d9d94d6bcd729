#pragma once
// The debug log: two levels, information and error. Engine lines start with their
// subsystem ("SCENE: ...", "STORE: ..."); the game's own messages stand as written.
#include <functional>
#include <string>
#include <string_view>

namespace vk {

enum class LogLevel { Info = 0, Error = 1 };

namespace Log {
void Info(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

/// Lines below `level` are not printed to stderr (listeners still get every line).
void SetPrintLevel(LogLevel level);
/// Printing to stderr can be turned off entirely (tests capture instead).
void SetPrinting(bool on);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Returns an id for RemoveListener. Listeners are called in the order added.
int AddListener(Listener listener);
void RemoveListener(int id);
}  // namespace Log

}  // namespace vk
