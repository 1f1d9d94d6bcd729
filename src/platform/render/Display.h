#pragma once
// The display settings a player changes while the game runs: the window's size, full screen,
// waiting for the display's refresh, and where the window stands. Each call applies at once
// to the open window; without a window (headless, tests) the request is only recorded, and
// Requested() reads it back either way.
#include <vector>

namespace vk::Display {

struct Size {
    int width = 0;   ///< Pixels.
    int height = 0;  ///< Pixels.
    bool operator==(const Size&) const = default;
};

/// What the game last asked for (or the window opened with).
struct Mode {
    Size size{1280, 720};     ///< The window's size when not full screen.
    bool fullScreen = false;  ///< Covers the whole display at the desktop's own resolution.
    bool vsync = true;
};

/// The window sizes a player may pick, smallest first: the display's own modes that fit on
/// it (without a window, a fixed list of common sizes). Never empty.
std::vector<Size> Resolutions();
/// Resizes the window (kept for when full screen ends); sizes below 320 × 240 become that.
void SetWindowSize(Size size);
void SetFullScreen(bool on);
void SetVsync(bool on);
Mode Requested();

/// Where the window stands and how big it is, for remembering it between runs.
struct Placement {
    int x = 0, y = 0;           ///< Screen pixels of the top-left corner.
    int width = 0, height = 0;  ///< The window's size when not full screen.
    bool fullScreen = false;
};
/// False without a window.
bool CurrentPlacement(Placement& out);

/// The smallest window size the settings allow.
inline constexpr Size kMinimumSize{320, 240};

}  // namespace vk::Display
