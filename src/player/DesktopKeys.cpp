#include "player/DesktopKeys.h"

#include "core/GameController.h"
#include "core/Paused.h"
#include "core/UIController.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/Input.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "player/InputControl.h"

using vk::Input;
using vk::Key;

VORNEK_REFLECT(DesktopKeys, FIELD(input));

void DesktopKeys::OnCreate() {
    if (!input) input = GetComponent<InputControl>();
}

namespace {
/// Escape toggles the pause panel; losing the window only ever pauses. Nothing happens while
/// another pop-up holds time still (a result screen, the health offer).
void PauseKeys(UIController& ui) {
    const bool escape = Input::KeyPressed(Key::Escape), background = Input::focusLostThisFrame();
    if (!escape && !background) return;
    Vornek::Paused* panel = ui.pausePanel ? ui.pausePanel->GetComponent<Vornek::Paused>() : nullptr;
    if (panel && ui.pausePanel->activeInHierarchy()) {
        if (escape) panel->ResumeButton();
    } else if (vk::Time::timeScale > 0.f) {
        ui.OnPauseButtonClick();
    }
}
}  // namespace

void DesktopKeys::Update() {
    GameController* gc = GameController::Instance();
    UIController* ui = gc ? gc->uiController.get() : nullptr;
    if (ui && !MiniGameKeys::AnyOpen()) PauseKeys(*ui);
    if (!input || !ui || vk::Time::timeScale <= 0.f) return;
    if (MiniGameKeys::AnyOpen()) return;  // a lock screen has the keys (Space taps its pick)
    if (input->FPSPlayerComponent && input->FPSPlayerComponent->restarting) return;
    if (Input::KeyPressed(Key::R)) ui->OnReloadButtonClick();
    if (Input::KeyPressed(Key::Space)) ui->OnNextCoverButtonClick();
    if (Input::KeyPressed(Key::Q)) ui->OnLeftCoverButtonClick();
    if (Input::KeyPressed(Key::E)) ui->OnRightCoverButtonClick();
    if (Input::KeyPressed(Key::Z)) ui->OnZoomButtonClick();
    if (Input::KeyPressed(Key::V)) ui->OnGameTypeButtonClick();
    // Held buttons: pressed while the key is down.
    if (Input::KeyPressed(Key::C)) ui->OnCoverButtonClick(true);
    if (Input::KeyReleased(Key::C)) ui->OnCoverButtonClick(false);
    if (Input::KeyPressed(Key::G)) ui->OnGrenadeButtonClick(true);
    if (Input::KeyReleased(Key::G)) ui->OnGrenadeButtonClick(false);
}
