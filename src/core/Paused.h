#pragma once
// Paused: the pause panel. Shows the look sensitivity on its slider when first opened and
// applies and saves every change; resume closes the panel, restart reloads the mission.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Slider;
}

namespace Vornek {

class Paused : public vk::Behaviour {
public:
    float sensSpeed = 5.f;  ///< Look sensitivity per unit of slider value.
    vk::Ref<vk::Slider> sensitivitySlider;

    void Start() override;
    /// The slider moved (bound to its change event).
    void OnSensitivityChanged(float value);
    void ResumeButton();
    void RestartButton();
    void HomeButton();
};

}  // namespace Vornek
