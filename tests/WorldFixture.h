#pragma once
// A fresh World per test: build objects in code or load a scene file, step frames or
// seconds at a fixed 1/60 s, press operations by object path, read the log back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/object/Layers.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk::test {

struct LogLine {
    LogLevel level;
    std::string message;
};

/// Captures every debug-log line while alive (and keeps stderr quiet).
class LogCapture {
public:
    LogCapture() {
        Log::SetPrinting(false);
        id_ = Log::AddListener([this](LogLevel l, std::string_view m) { lines.push_back({l, std::string(m)}); });
    }
    ~LogCapture() {
        Log::RemoveListener(id_);
        Log::SetPrinting(true);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : lines) if (l.level == LogLevel::Error) out.push_back(l.message);
        return out;
    }
    bool Contains(const std::string& needle) const {
        for (auto& l : lines) if (l.message.find(needle) != std::string::npos) return true;
        return false;
    }
    void Clear() { lines.clear(); }
    std::vector<LogLine> lines;

private:
    int id_ = 0;
};

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : world(Options()) {}
    static WorldOptions Options() {
        WorldOptions o;
        o.headless = true;
        o.seed = 1;
        return o;
    }

    void StepFrames(int n) { world.StepFrames(n); }
    void StepSeconds(float s) { world.StepSeconds(s); }
    /// Steps frames until `done()` holds or `seconds` of frames pass; true if it held.
    template <class Pred>
    bool StepUntil(float seconds, Pred done) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) {
            if (done()) return true;
            StepFrames(1);
        }
        return done();
    }

    /// An object in the current scene, optionally under a parent.
    Entity* Make(const std::string& name, Transform* parent = nullptr) { return Entity::Create(name, parent); }

    /// The first active object at a path ("HUD/Pause/Resume") or name; fails the test if none.
    Entity* At(const std::string& path) {
        Entity* go = Entity::Find(path);
        EXPECT_NE(go, nullptr) << "no active object at " << path;
        return go;
    }

    /// Calls a named operation on the first component of `path` that has it.
    bool Press(const std::string& path, const std::string& method, const Arg& arg = Arg()) {
        Entity* go = At(path);
        if (!go) return false;
        for (auto& c : go->components())
            if (c->typeInfo() && c->typeInfo()->FindMethod(method)) return Reflection::Call(c.get(), method, arg);
        ADD_FAILURE() << path << " has no component with operation " << method;
        return false;
    }

    /// Writes a file under a temporary assets folder for scene/prefab tests.
    std::filesystem::path WriteAsset(const std::string& relative, const std::string& text);
    std::filesystem::path TempAssets();

    LogCapture log;
    World world;

private:
    std::optional<TempDir> tempAssets_;  ///< Removed when the test ends.
};

inline std::filesystem::path WorldTest::TempAssets() {
    if (!tempAssets_) tempAssets_.emplace("assets");
    return tempAssets_->path();
}

inline std::filesystem::path WorldTest::WriteAsset(const std::string& relative, const std::string& text) {
    auto p = TempAssets() / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
}

}  // namespace vk::test
