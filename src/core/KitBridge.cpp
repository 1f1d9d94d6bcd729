// Connects the shooter kit's reports to the game: the player and body register with the
// mission controller and the player controller, the player's death reports the mission
// failed, a weapon change updates the HUD icon, and the kit's sounds use the effects volume.
// Hits, hurts, rounds and blasts go to the HUD's feedback pieces and the camera's shake
// (ForEach: a report comes at every shot, and a list built for it would be an allocation).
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
    vk::ForEach<HitMarker>([&](HitMarker* m) { m->Show(hit.isHead); });
}

void PlayerHurt(vk::FPSPlayer&, float, vk::Transform* attacker) {
    if (!attacker) return;  // nothing to point at
    vk::ForEach<DamageDirection>([&](DamageDirection* d) { d->Show(attacker->position()); });
}

void HitPointsChanged(vk::FPSPlayer& p) {
    vk::ForEach<LowHealthVignette>([&](LowHealthVignette* v) { v->Show(p.hitPoints, p.maximumHitPoints); });
}

void AmmoChanged(vk::Weapon& w) {
    vk::ForEach<AmmoCounter>([&](AmmoCounter* a) { a->Show(w.bulletsLeft, w.bulletsPerClip, w.ammo); });
    vk::ForEach<ReloadProgress>([&](ReloadProgress* r) { r->Follow(w); });
}

void Exploded(vk::Vec3 centre, float radius) {
    vk::ForEach<CameraShake>([&](CameraShake* c) { c->Shake(centre, radius); });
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
