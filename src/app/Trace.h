#pragma once
// --trace FILE: notable events as JSON Lines, one object per line with the frame, the game
// time, the event name and its fields.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/runtime/Value.h"

namespace vk::app {

class TraceFile {
public:
    bool Open(const std::filesystem::path& path);
    ~TraceFile();
    void Write(const std::string& event, const Value& fields);
    bool isOpen() const { return file_ != nullptr; }
    /// Why a write failed (the file is closed then and takes no more lines); empty while fine.
    const std::string& error() const { return error_; }

private:
    std::string error_;
    std::FILE* file_ = nullptr;
};

}  // namespace vk::app
