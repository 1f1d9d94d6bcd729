#pragma once
// SkyDiverUI: the skydive's on-screen controls — jump and parachute buttons, the descent
// slider, the choice of steering input (joystick, tilt, touch pad), pause and the level-start
// pop-up — and the hand-over of the dive's result to the mission controller. Registers
// itself with the diver (SkyDiver::Instance) when created.
#include <vector>

#include "modes/SkyDiver.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

class GameController;
namespace vk {
class Slider;
}

namespace SkyDiver {

class SkyDiverUI : public vk::Behaviour {
public:
    enum class InputType { Joystick, Tilt, Touch };
    VORNEK_ENUM_IN_CLASS(InputType, Joystick, Tilt, Touch)

    /// The mode's buttons and slider.
    struct UIElements {
        vk::Ref<vk::Entity> updownSlider;
        vk::Ref<vk::Entity> jumpButton;
        vk::Ref<vk::Entity> parachuteButton;
        VORNEK_RECORD_IN_CLASS(UIElements, FIELD(updownSlider), FIELD(jumpButton), FIELD(parachuteButton))
    };

    vk::Ref<vk::Entity> pausePanel;
    vk::Ref<vk::Entity> levelStartPopup;
    vk::Ref<GameController> gc;                     ///< Found in the scene when not set.
    InputType inputType = InputType::Joystick;
    std::vector<vk::Ref<vk::Entity>> inputControls;  ///< One steering control per InputType value.
    UIElements uiElements;
    vk::Ref<vk::Slider> gravitySlider;               ///< Descent-rate slider.

    void OnPauseButtonClick();
    void OnJumpButtonClick();
    void OnParachuteButtonClick();
    void OnSliderValueChange();
    void OnSliderHandleClick();
    void ChangeInputControls(int Index);
    void DeactiveInputsControl();
    void ChangeUI(SkyDiver::States current);
    void ShowLevel1StartPopup();
    void HideLevel1StartPopup();
    void levelComplete();
    void levelFail();

    void OnCreate() override;
    void Start() override;

private:
    GameController* Controller();
};

}  // namespace SkyDiver
