#pragma once
// SettingsPanel: the desktop settings on the menu's settings screen and on the pause panel —
// window size (previous / next), full screen, vsync, inverted look, captured mouse, and (where
// the screen has no sliders of its own for them) music and effects volume. Shows the saved
// values each time it opens; every change is saved and applied at once (GameSettings,
// SoundController). Sits on the panel's root; its widgets call the operations below.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Slider;
class Text;
class Toggle;
}  // namespace vk

class SettingsPanel : public vk::Behaviour {
public:
    vk::Ref<vk::Text> resolutionText;
    vk::Ref<vk::Toggle> fullScreenToggle;
    vk::Ref<vk::Toggle> vsyncToggle;
    vk::Ref<vk::Toggle> invertToggle;
    vk::Ref<vk::Toggle> captureToggle;
    vk::Ref<vk::Slider> musicSlider;
    vk::Ref<vk::Slider> effectsSlider;
    /// Off where the screen has volume sliders of its own: `volumeRows` are hidden then.
    bool showVolumes = true;
    std::vector<vk::Ref<vk::Entity>> volumeRows;

    void OnEnable() override;

    void PreviousResolution();
    void NextResolution();
    void OnFullScreenChanged(bool on);
    void OnVsyncChanged(bool on);
    void OnInvertChanged(bool on);
    void OnCaptureChanged(bool on);
    void OnMusicChanged(float value);
    void OnEffectsChanged(float value);

    /// Shows the saved values on the widgets (without reporting them as changes).
    void Show();

private:
    void StepResolution(int step);
};
