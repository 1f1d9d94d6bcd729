#pragma once
// Drawing of the canvases into the window's overlay (ImGui draw lists, kept in the .cpp).
namespace vk {

class UiSystem;
struct OverlayContext;

/// Draws every root canvas, bottom first, into the overlay's draw list.
void DrawUiOverlay(UiSystem& ui, OverlayContext& context);

}  // namespace vk
