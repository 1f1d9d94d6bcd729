#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core (or OpenGL ES 3.0) context. Installing
// it gives the World a render service (cameras, overlays, inspector, present) and an input
// service (the window's event pump). Without a window every render component still exists and
// keeps its values; nothing is drawn.
#include <climits>
#include <filesystem>
#include <string>

namespace vk {

class World;

struct WindowOptions {
    std::string title = "Vornek Strike";
    int width = 1280;                  ///< Pixels.
    int height = 720;                  ///< Pixels.
    static constexpr int kCentered = INT_MIN;
    int x = kCentered;                 ///< Screen pixels of the left edge; kCentered centres it.
    int y = kCentered;                 ///< Screen pixels of the top edge; kCentered centres it.
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;               ///< Multisampling of the frame; 0 or 1 for none. Capped by the driver.
    bool gles = false;                 ///< OpenGL ES 3.0 context instead of desktop 3.3 core.
    /// No visible window: frames still render (into the window's own off-screen target), so
    /// screenshots work from headless runs.
    bool hidden = false;
    /// Where F12 writes screenshots. Empty: $VORNEK_DATA_DIR, else the working folder.
    std::filesystem::path dataDir;
    /// F1 may open the developer inspector (off in release builds unless --inspector).
    bool inspectorAvailable = false;
};

/// Opens the window and installs its render and input services into `world`. False (with a
/// "RENDER:" log line) when no window or GL context can be made; the world then runs headless.
bool InstallWindow(World& world, WindowOptions options = {});
/// A window is open.
bool WindowOpen();
/// Renderer name and GL version of the open window ("" without one).
std::string GraphicsDescription();

/// Writes a PNG of the first frame rendered once Time::frameCount reaches `frame` (the whole
/// window, overlays and inspector included). One request at a time; a new one replaces it.
void RequestScreenshot(const std::filesystem::path& file, int frame);
/// The requested screenshot has been written (or failed, with a log line).
bool ScreenshotDone();
/// The last requested screenshot is in its file. A failed write leaves what was there before.
bool ScreenshotSaved();

/// Whether F1 may show the inspector. Turning it off hides it.
void SetInspectorAvailable(bool available);
void SetInspectorVisible(bool visible);
bool InspectorVisible();

}  // namespace vk
