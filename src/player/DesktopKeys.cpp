#include "player/DesktopKeys.h"

#include "core/GameController.h"
#include "core/UIController.h"
#include "platform/input/Input.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "player/InputControl.h"

using vk::Input;
using vk::KeyCode;

VORNEK_REFLECT(DesktopKeys, FIELD(input));

void DesktopKeys::Awake() {
    if (!input) input = GetComponent<InputControl>();
}

void DesktopKeys::Update() {
    GameController* gc = GameController::Instance();
    UIController* ui = gc ? gc->uiController.get() : nullptr;
    if (!input || !ui || vk::Time::timeScale <= 0.f) return;
    if (input->FPSPlayerComponent && input->FPSPlayerComponent->restarting) return;
    if (Input::GetKeyDown(KeyCode::R)) ui->OnReloadButtonClick();
    if (Input::GetKeyDown(KeyCode::Space)) ui->OnNextCoverButtonClick();
    if (Input::GetKeyDown(KeyCode::Q)) ui->OnLeftCoverButtonClick();
    if (Input::GetKeyDown(KeyCode::E)) ui->OnRightCoverButtonClick();
    if (Input::GetKeyDown(KeyCode::Z)) ui->OnZoomButtonClick();
    if (Input::GetKeyDown(KeyCode::V)) ui->OnGameTypeButtonClick();
    // Held buttons: pressed while the key is down.
    if (Input::GetKeyDown(KeyCode::C)) ui->OnCoverButtonClick(true);
    if (Input::GetKeyUp(KeyCode::C)) ui->OnCoverButtonClick(false);
    if (Input::GetKeyDown(KeyCode::G)) ui->OnGrenadeButtonClick(true);
    if (Input::GetKeyUp(KeyCode::G)) ui->OnGrenadeButtonClick(false);
}
