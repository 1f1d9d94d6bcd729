/*
 * Shows the rig, then starts its path after a delay, through a call made by method name.
 */
#include "modes/GroundPhaseStart.h"

#include "core/GameController.h"
#include "platform/runtime/Reflection.h"
#include "player/InputControl.h"

VORNEK_REFLECT(GroundPhaseStart, FIELD(playerRig), FIELD(delay), METHOD(BeginCoverPath));

void GroundPhaseStart::OnEnable() {
    if (playerRig) playerRig->SetActive(true);
    CallLater("BeginCoverPath", delay);
}

void GroundPhaseStart::BeginCoverPath() {
    GameController* gc = GameController::Instance();
    // An existing controller decides the input, even when its reference is empty; the static
    // instance serves only without a controller.
    InputControl* input = gc ? gc->inputControl.get() : InputControl::instance.get();
    if (input && input->isActiveAndEnabled()) input->StartPath();
}
