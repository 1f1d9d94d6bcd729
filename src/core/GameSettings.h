#pragma once
// GameSettings: the desktop settings a player changes from the menu's settings panel or the
// pause panel — window size, full screen, vsync, inverted look, captured mouse — each saved
// under its own key (SavedKeys.h) and applied the moment it changes. Volumes and look speed
// keep their own keys and owners (SoundController, SmoothMouseLook).
#include "platform/render/Display.h"

namespace GameSettings {

/// The display settings as saved (defaults where a key is absent; sizes at least the minimum).
vk::Display::Mode SavedDisplay();

void SetResolution(vk::Display::Size size);
void SetFullScreen(bool on);
void SetVsync(bool on);
/// Also applied to the look component of the loaded scene, if any.
void SetInvertLook(bool on);
void SetCaptureMouse(bool on);

bool InvertLook();
bool CaptureMouse();

/// Saves where the window stands and its windowed size, in one commit: a quit never leaves
/// half a placement behind. Does nothing without a window.
void RememberWindowPlacement();

}  // namespace GameSettings
