/*
 * Each setter writes its key to the save store and then applies the value to the window or the
 * look components, so the running game and the next SavedDisplay agree. Switches are stored as 1
 * or 0, and on reading only 1 counts as on. Values that belong together, such as width and height,
 * go through one transaction.
 */
#include "core/GameSettings.h"

#include <algorithm>

#include "core/SavedKeys.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "player/SmoothMouseLook.h"

using vk::SaveStore;

namespace GameSettings {

// Sizes are clamped because the store may hold anything: a saved width of 20000 comes back as
// 16384, and one below kMinimumSize is raised to it.
vk::Display::Mode SavedDisplay() {
    vk::Display::Mode m;
    m.size.width = std::clamp(SaveStore::GetInt(SavedKeys::DisplayWidth, SavedKeys::DisplayWidthDefault),
                              vk::Display::kMinimumSize.width, 16384);
    m.size.height = std::clamp(SaveStore::GetInt(SavedKeys::DisplayHeight, SavedKeys::DisplayHeightDefault),
                               vk::Display::kMinimumSize.height, 16384);
    m.fullScreen = SaveStore::GetInt(SavedKeys::DisplayFullScreen, SavedKeys::DisplayFullScreenDefault) == 1;
    m.vsync = SaveStore::GetInt(SavedKeys::DisplayVSync, SavedKeys::DisplayVSyncDefault) == 1;
    return m;
}

void SetResolution(vk::Display::Size size) {
    SaveStore::Transaction t;
    t.SetInt(SavedKeys::DisplayWidth, size.width);
    t.SetInt(SavedKeys::DisplayHeight, size.height);
    t.Commit();
    vk::Display::SetWindowSize(size);
}

void SetFullScreen(bool on) {
    SaveStore::SetInt(SavedKeys::DisplayFullScreen, on ? 1 : 0);
    vk::Display::SetFullScreen(on);
}

void SetVsync(bool on) {
    SaveStore::SetInt(SavedKeys::DisplayVSync, on ? 1 : 0);
    vk::Display::SetVsync(on);
}

// Updates every look component found, so the change shows without a scene reload.
void SetInvertLook(bool on) {
    SaveStore::SetInt(SavedKeys::LookInvert, on ? 1 : 0);
    for (SmoothMouseLook* look : vk::FindAll<SmoothMouseLook>(true)) look->invertVerticalLook = on;
}

// Only saves the choice; code that grabs the mouse has to ask CaptureMouse().
void SetCaptureMouse(bool on) { SaveStore::SetInt(SavedKeys::MouseCapture, on ? 1 : 0); }

bool InvertLook() { return SaveStore::GetInt(SavedKeys::LookInvert, SavedKeys::LookInvertDefault) == 1; }
bool CaptureMouse() { return SaveStore::GetInt(SavedKeys::MouseCapture, SavedKeys::MouseCaptureDefault) == 1; }

void RememberWindowPlacement() {
    vk::Display::Placement p;
    // Without a placement to read, the saved one stays untouched.
    if (!vk::Display::CurrentPlacement(p)) return;
    SaveStore::Transaction t;
    // Full screen stands at the display's corner: keep the windowed place of before.
    if (!p.fullScreen) {
        t.SetInt(SavedKeys::WindowX, p.x);
        t.SetInt(SavedKeys::WindowY, p.y);
    }
    t.SetInt(SavedKeys::DisplayWidth, p.width);
    t.SetInt(SavedKeys::DisplayHeight, p.height);
    t.SetInt(SavedKeys::DisplayFullScreen, p.fullScreen ? 1 : 0);
    t.Commit();
}

}  // namespace GameSettings
