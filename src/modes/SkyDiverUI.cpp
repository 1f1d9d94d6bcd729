/*
 * Passes the player's button and slider events to the diver, and the dive's outcome to the mission
 * controller. The diver is looked up through SkyDiver::Instance on each event, so a missing diver
 * makes the event do nothing. In the other direction, ChangeUI takes a diver state and shows or
 * hides the matching controls. The chosen inputType outlives the hiding of its control, which lets
 * the parachute phase bring the same one back.
 */
#include "modes/SkyDiverUI.h"

#include "core/GameController.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Slider.h"
#include "services/AdsManager.h"

namespace SkyDiver {

VORNEK_REFLECT(SkyDiverUI,
    FIELD(pausePanel), FIELD(levelStartPopup), FIELD(gc), FIELD(inputType), FIELD(inputControls), FIELD(uiElements),
    FIELD(gravitySlider),
    METHOD(OnPauseButtonClick), METHOD(OnJumpButtonClick), METHOD(OnParachuteButtonClick), METHOD(OnSliderValueChange),
    METHOD(OnSliderHandleClick), METHOD(ChangeInputControls), METHOD(DeactiveInputsControl),
    METHOD(ShowLevel1StartPopup), METHOD(HideLevel1StartPopup), METHOD(levelComplete), METHOD(levelFail));

namespace {
void Show(const vk::Ref<vk::Entity>& e, bool on) {
    if (e) e->SetActive(on);
}
}  // namespace

void SkyDiverUI::OnCreate() {
    if (SkyDiver* diver = SkyDiver::Instance()) diver->uiController = this;
}

// Gives the slider the diver's limits and current descent speed. The value is set without
// notifying, so this setup does not come back through OnSliderValueChange as if the player had
// moved it.
void SkyDiverUI::Start() {
    SkyDiver* diver = SkyDiver::Instance();
    if (!gravitySlider || !diver) return;
    gravitySlider->minValue = diver->verticalSpeedMin;
    gravitySlider->maxValue = diver->verticalSpeedMax;
    gravitySlider->SetValueWithoutNotify(diver->verticalSpeed);
}

GameController* SkyDiverUI::Controller() {
    if (!gc) gc = GameController::Instance();
    return gc.get();
}

void SkyDiverUI::OnPauseButtonClick() {
    if (AdsManager::Instance) AdsManager::Instance->OnGamePause();
    Show(pausePanel, true);
    vk::Time::timeScale = 0.f;
}

void SkyDiverUI::OnJumpButtonClick() {
    if (SkyDiver* diver = SkyDiver::Instance()) diver->JumpButton();
}

void SkyDiverUI::OnParachuteButtonClick() {
    if (SkyDiver* diver = SkyDiver::Instance()) diver->ParachuteButton();
}

void SkyDiverUI::OnSliderValueChange() {
    if (SkyDiver* diver = SkyDiver::Instance(); diver && gravitySlider) diver->verticalSpeed = gravitySlider->value();
}

void SkyDiverUI::OnSliderHandleClick() {}

void SkyDiverUI::ChangeInputControls(int Index) {
    // The choice is stored before the range test. An index outside inputControls therefore leaves
    // the steering controls hidden.
    inputType = InputType(Index);
    DeactiveInputsControl();
    if (Index >= 0 && Index < int(inputControls.size())) Show(inputControls[std::size_t(Index)], true);
}

void SkyDiverUI::DeactiveInputsControl() {
    for (auto& c : inputControls)
        if (c && c->activeSelf()) c->SetActive(false);
}

// States without a case leave the screen as it is. For Parachute the stored type doubles as the
// list index: Tilt is 1 and shows inputControls[1].
void SkyDiverUI::ChangeUI(SkyDiver::States current) {
    switch (current) {
    case SkyDiver::States::GetHeli: DeactiveInputsControl(); break;
    case SkyDiver::States::Hang: Show(uiElements.jumpButton, true); break;
    case SkyDiver::States::Parachute:
        Show(uiElements.updownSlider, true);
        ChangeInputControls(int(inputType));
        break;
    case SkyDiver::States::Land:
        Show(uiElements.updownSlider, false);
        Show(uiElements.jumpButton, false);
        Show(uiElements.parachuteButton, false);
        break;
    default: break;
    }
}

void SkyDiverUI::ShowLevel1StartPopup() { Show(levelStartPopup, true); }
void SkyDiverUI::HideLevel1StartPopup() { Show(levelStartPopup, false); }

void SkyDiverUI::levelComplete() {
    // The controls disappear before the controller is told of the result.
    entity()->SetActive(false);
    if (GameController* c = Controller()) c->OnMissionComplete();
}

void SkyDiverUI::levelFail() {
    entity()->SetActive(false);
    if (GameController* c = Controller()) c->OnMissionFailed();
}

}  // namespace SkyDiver
