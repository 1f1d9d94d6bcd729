// Connects the shooter kit's reports to the game: the player and body register with the
// mission controller and the player controller, the player's death reports the mission
// failed, a weapon change updates the HUD icon, and the kit's sounds use the effects volume.
#include "core/GameController.h"
#include "core/SoundController.h"
#include "core/UIController.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/ThirdPersonBody.h"
#include "player/InputControl.h"

namespace {

void PlayerCreated(vk::FPSPlayer& p) {
    if (GameController* gc = GameController::Instance()) gc->fpsPlayer = &p;
}

void PlayerDied(vk::FPSPlayer&) {
    if (GameController* gc = GameController::Instance()) gc->OnMissionFailed();
}

void BodyEnabled(vk::ThirdPersonBody& body) {
    if (!InputControl::instance) return;
    if (body.sprayParticles) InputControl::instance->sprayParticles = body.sprayParticles;
    if (body.spraySource) InputControl::instance->SpraySource = body.spraySource;
}

void BodyStarted(vk::ThirdPersonBody& body) {
    if (GameController* gc = GameController::Instance()) {
        gc->playerCharacter = &body;
        gc->playerHead = body.head;
    }
    if (InputControl::instance) InputControl::instance->animator = body.animator;
}

void WeaponSelected(int index) {
    GameController* gc = GameController::Instance();
    if (gc && gc->uiController) gc->uiController->ChangeWeaponIcon(index);
}

float EffectsVolume() {
    Vornek::SoundController* s = Vornek::SoundController::Instance();
    return s ? s->soundVolume : 1.f;
}

const bool installed = [] {
    vk::KitHooks::playerCreated = &PlayerCreated;
    vk::KitHooks::playerDied = &PlayerDied;
    vk::KitHooks::bodyEnabled = &BodyEnabled;
    vk::KitHooks::bodyStarted = &BodyStarted;
    vk::KitHooks::weaponSelected = &WeaponSelected;
    vk::KitHooks::effectsVolume = &EffectsVolume;
    return true;
}();

}  // namespace
