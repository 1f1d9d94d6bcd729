/*
 * Connects the settings widgets to the saved settings in both directions. Opening the panel reads
 * the display and look settings from GameSettings and the volumes from the sound controller; each
 * widget handler hands its new value back to the same owner. The panel keeps no copy of the
 * settings, so Show can be called whenever the widgets need to match what is saved.
 */
#include "core/SettingsPanel.h"

#include <algorithm>
#include <string>

#include "core/GameSettings.h"
#include "core/SoundController.h"
#include "platform/object/Entity.h"
#include "platform/render/Display.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using Vornek::SoundController;

VORNEK_REFLECT(SettingsPanel,
    FIELD(resolutionText), FIELD(fullScreenToggle), FIELD(vsyncToggle), FIELD(invertToggle), FIELD(captureToggle),
    FIELD(musicSlider), FIELD(effectsSlider), FIELD(showVolumes), FIELD(volumeRows),
    METHOD(PreviousResolution), METHOD(NextResolution), METHOD(OnFullScreenChanged), METHOD(OnVsyncChanged),
    METHOD(OnInvertChanged), METHOD(OnCaptureChanged), METHOD(OnMusicChanged), METHOD(OnEffectsChanged));

namespace {
std::string SizeText(vk::Display::Size s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }
}  // namespace

// Runs on each opening, so changes made elsewhere while the panel was closed show up, and the
// volume rows follow showVolumes again.
void SettingsPanel::OnEnable() {
    for (auto& row : volumeRows)
        if (row) row->SetActive(showVolumes);
    Show();
}

void SettingsPanel::Show() {
    const vk::Display::Mode m = GameSettings::SavedDisplay();
    if (resolutionText) resolutionText->text = SizeText(m.size);
    // The widgets are set without notifying; otherwise filling the panel would call the change
    // handlers below and save and apply settings nobody had touched.
    if (fullScreenToggle) fullScreenToggle->SetIsOnWithoutNotify(m.fullScreen);
    if (vsyncToggle) vsyncToggle->SetIsOnWithoutNotify(m.vsync);
    if (invertToggle) invertToggle->SetIsOnWithoutNotify(GameSettings::InvertLook());
    if (captureToggle) captureToggle->SetIsOnWithoutNotify(GameSettings::CaptureMouse());
    // Volumes come from the controller's current fields rather than the store. Without a
    // controller the sliders keep the position they had.
    if (SoundController* sound = SoundController::Instance()) {
        if (musicSlider) musicSlider->SetValueWithoutNotify(sound->musicVolume);
        if (effectsSlider) effectsSlider->SetValueWithoutNotify(sound->soundVolume);
    }
}

// The sizes the display offers, smallest first; a saved size that is not among them steps to
// the nearest larger one (or the largest).
void SettingsPanel::StepResolution(int step) {
    const std::vector<vk::Display::Size> sizes = vk::Display::Resolutions();
    const vk::Display::Size now = GameSettings::SavedDisplay().size;
    // Widened before multiplying, so the product is computed as long. Area is the measure used to
    // place a size that is not on the list.
    const long area = long(now.width) * now.height;
    int at = int(std::find(sizes.begin(), sizes.end(), now) - sizes.begin());
    if (at == int(sizes.size())) {
        // Not on the list: "next" goes to the first larger, "previous" to the last smaller.
        at = step > 0 ? -1 : int(sizes.size());
        // Relies on the list running from smallest to largest, so the last smaller size found is
        // the neighbour. With 1280 x 720, 1600 x 900 and 1920 x 1080 offered and 1366 x 768 saved,
        // only index 0 is smaller: next sets at to 0 and lands on 1, previous sets at to 1 and
        // lands on 0.
        for (int i = 0; i < int(sizes.size()); ++i) {
            const long a = long(sizes[std::size_t(i)].width) * sizes[std::size_t(i)].height;
            if (a < area) at = step > 0 ? i : i + 1;
        }
    }
    // Stepping stops at the ends instead of wrapping: next on the last size selects that size
    // again.
    const int next = std::clamp(at + step, 0, int(sizes.size()) - 1);
    GameSettings::SetResolution(sizes[std::size_t(next)]);
    // Reads the saved size back, so the text shows what was stored rather than what was asked for.
    Show();
}

void SettingsPanel::PreviousResolution() { StepResolution(-1); }
void SettingsPanel::NextResolution() { StepResolution(+1); }
void SettingsPanel::OnFullScreenChanged(bool on) { GameSettings::SetFullScreen(on); }
void SettingsPanel::OnVsyncChanged(bool on) { GameSettings::SetVsync(on); }
void SettingsPanel::OnInvertChanged(bool on) { GameSettings::SetInvertLook(on); }
void SettingsPanel::OnCaptureChanged(bool on) { GameSettings::SetCaptureMouse(on); }

void SettingsPanel::OnMusicChanged(float value) {
    if (SoundController* sound = SoundController::Instance()) sound->SetMusicVolume(value);
}

void SettingsPanel::OnEffectsChanged(float value) {
    if (SoundController* sound = SoundController::Instance()) sound->SetSoundVolume(value);
}
