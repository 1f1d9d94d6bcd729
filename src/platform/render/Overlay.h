#pragma once
// Overlays: 2D drawing over the 3D view each rendered frame (the UI canvases, the off-screen
// target indicator). The window calls every registered drawer after the cameras and before
// the inspector, in order of `order` (lower first, then registration).
#include <functional>

namespace vk {

struct OverlayContext {
    int width = 0;                   ///< Screen width in pixels (ImGui units on this platform).
    int height = 0;                  ///< Screen height in pixels.
    /// ImDrawList* drawn over the 3D view, under the inspector. Cast it only in .cpp files of
    /// src/platform. Transient: valid during the call only.
    void* imguiDrawList = nullptr;
    /// An ImGui frame is open: ImGui calls (fonts, text size) may be made during the call.
    bool imguiActive = false;
};

using OverlayDrawer = std::function<void(OverlayContext&)>;

/// Registers a drawer; returns an id for RemoveOverlay. Safe to call from inside a drawer.
int AddOverlay(OverlayDrawer drawer, int order = 0);
void RemoveOverlay(int id);
/// Calls every drawer in order (the window does this each frame; tests may too).
void DrawOverlays(OverlayContext& context);

}  // namespace vk
