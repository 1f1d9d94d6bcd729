// Connects the shooter kit's reports to the game: the player and body register with the
// mission controller and the player controller, the player's death reports the mission
// failed, a weapon change updates the HUD icon, and the kit's sounds use the effects volume.
// Hits, hurts, rounds and blasts go to the HUD's feedback pieces and the camera's shake.
#include "core/AmmoCounter.h"
#include "core/DamageDirection.h"
#include "core/GameController.h"
#include "core/HitMarker.h"
#include "core/LowHealthVignette.h"
#include "core/ReloadProgress.h"
#include "core/SoundController.h"
#include "core/UIController.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/kit/Weapon.h"
#include "platform/runtime/World.h"
#include "player/CameraShake.h"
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

void ShotHit(const vk::ShotHit& hit) {
    if (hit.explosive) return;  // a barrel answers with its own blast
    for (HitMarker* m : vk::FindAll<HitMarker>()) m->Show(hit.isHead);
}

void PlayerHurt(vk::FPSPlayer&, float, vk::Transform* attacker) {
    if (!attacker) return;  // nothing to point at
    for (DamageDirection* d : vk::FindAll<DamageDirection>()) d->Show(attacker->position());
}

void HitPointsChanged(vk::FPSPlayer& p) {
    for (LowHealthVignette* v : vk::FindAll<LowHealthVignette>()) v->Show(p.hitPoints, p.maximumHitPoints);
}

void AmmoChanged(vk::Weapon& w) {
    for (AmmoCounter* a : vk::FindAll<AmmoCounter>()) a->Show(w.bulletsLeft, w.bulletsPerClip, w.ammo);
    for (ReloadProgress* r : vk::FindAll<ReloadProgress>()) r->Follow(w);
}

void Exploded(vk::Vec3 centre, float radius) {
    for (CameraShake* c : vk::FindAll<CameraShake>()) c->Shake(centre, radius);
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
    vk::KitHooks::shotHit = &ShotHit;
    vk::KitHooks::playerHurt = &PlayerHurt;
    vk::KitHooks::hitPointsChanged = &HitPointsChanged;
    vk::KitHooks::ammoChanged = &AmmoChanged;
    vk::KitHooks::exploded = &Exploded;
    return true;
}();

}  // namespace
