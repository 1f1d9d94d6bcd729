#pragma once
// What the command line asked for.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/runtime/Log.h"

namespace vk::app {

/// The missions the level selection offers, numbered from 1 (its twenty buttons; the result
/// screen's next button wraps after the fifteenth).
inline constexpr int kMissions = 20;
/// Run limits the frame counter can reach: about a year of frames at 60 a second.
inline constexpr int kMaxFrames = 2'000'000'000;
inline constexpr double kMaxSeconds = 30'000'000;

struct Options {
    bool headless = false;
    std::string scene;                  ///< Empty: the build list's first scene.
    int frames = -1;                    ///< Stop after this many frames (-1: run until quit).
    double seconds = -1;                ///< Stop after this many game... real seconds of frames.
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;      ///< Empty: VORNEK_DATA_DIR or the XDG data folder.
    LogLevel logLevel = LogLevel::Info;
    std::filesystem::path trace;
    std::filesystem::path assets;
    std::filesystem::path screenshot;
    int screenshotFrame = 1;
    /// With a screenshot: take it screenshotFrame frames after the first trace event of this
    /// name (a hit, a blast) instead of at a fixed frame.
    std::string screenshotOn;
    bool inspector = false;
    int mission = -1;                   ///< Sets the mission number before the first scene loads.
    int campaign = 0;                   ///< With the bot: play a campaign from the splash (1 or 2).
    bool bot = false;
    float botSkill = 0.5f;              ///< The bot's skill, 0..1.
    bool vsync = true;                  ///< Windowed: wait for the display's refresh at each frame.
    int maxFps = 60;                    ///< Windowed: at most this many frames a second (0: no cap).
    /// Windowed: open the window at this size in pixels, neither reading nor saving the place
    /// it was left at (0: the saved size).
    int windowWidth = 0, windowHeight = 0;
};

/// Runs the game; returns the process exit code.
int RunGame(const Options& o);
/// Loads every scene and prefab under the assets folder; 0 when nothing was reported.
int RunCheck(const std::filesystem::path& assets);
/// Lists the saved keys (or prints one with `key`); returns the exit code.
int RunPrefs(const std::filesystem::path& dataDir, const std::string& key);
std::filesystem::path DataDirFor(const std::filesystem::path& requested);

}  // namespace vk::app
