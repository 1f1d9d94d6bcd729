/*
 * Turns the pause panel's slider and buttons into look sensitivity and time scale changes. The
 * slider works in units of sensSpeed, so Start divides by it and the change handler multiplies by
 * it; the two must stay inverse.
 */
#include "core/Paused.h"

#include "core/GameController.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Slider.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"

namespace Vornek {

VORNEK_REFLECT(Paused,
    FIELD(sensSpeed), FIELD(sensitivitySlider), METHOD(OnSensitivityChanged), METHOD(ResumeButton),
    METHOD(RestartButton), METHOD(HomeButton));

namespace {
// Null when the controller, its aim UI or the look itself is absent; callers then leave the
// sensitivity alone.
SmoothMouseLook* Look() {
    GameController* gc = GameController::Instance();
    return gc && gc->uiAim ? gc->uiAim->PlayerAim.get() : nullptr;
}
}  // namespace

void Paused::Start() {
    // With sensSpeed 5, a sensitivity of 4 shows as 0.8, and moving the slider to 0.8 gives 4
    // again. Setting it without notifying keeps this from coming back through OnSensitivityChanged
    // as a player's change.
    if (SmoothMouseLook* look = Look(); look && sensitivitySlider)
        sensitivitySlider->SetValueWithoutNotify(look->getSensitivity() / sensSpeed);
}

void Paused::OnSensitivityChanged(float value) {
    if (SmoothMouseLook* look = Look()) look->SetSensitiviy(value * sensSpeed);
}

void Paused::ResumeButton() {
    vk::Time::timeScale = 1.f;
    entity()->SetActive(false);
}

void Paused::RestartButton() {
    vk::Time::timeScale = 1.f;
    if (GameController* gc = GameController::Instance()) gc->OnLoadLevelAditive();
}

void Paused::HomeButton() { vk::Time::timeScale = 1.f; }

}  // namespace Vornek
