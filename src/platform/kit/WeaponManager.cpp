/*
 * Turns input flags into weapon actions and adjusts the camera and look each frame. Start fills
 * missing references, hands the camera, look and owner to each Weapon in the order, then selects
 * one; Update runs ReadInput first, then applies zoom, recoil recovery and view model state for
 * the weapon that is current afterwards. SelectWeapon switches whole weapon objects on and off, so
 * leaving a reloading weapon cancels its reload through Weapon::OnDisable. Press actions compare a
 * flag with its last state, so holding it acts once; automatic fire, zoom and the wheel follow the
 * current value.
 */
#include "platform/kit/WeaponManager.h"

#include "platform/kit/ExplosiveObject.h"
#include "platform/kit/FPSInput.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/Weapon.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

Weapon* WeaponManager::WeaponAt(int index) const {
    // The range check also covers a currentWeapon of -1, so current() gives nullptr before the
    // first selection.
    if (index < 0 || index >= int(weaponOrder.size()) || !weaponOrder[std::size_t(index)]) return nullptr;
    return weaponOrder[std::size_t(index)]->GetComponent<Weapon>();
}

int WeaponManager::totalWeapons() const {
    int n = 0;
    for (int i = 0; i < int(weaponOrder.size()); ++i)
        if (Weapon* w = WeaponAt(i); w && w->haveWeapon && w->addsToTotalWeaps) ++n;
    return n;
}

void WeaponManager::Start() {
    if (!player) player = FindFirst<FPSPlayer>();
    if (!input && player) input = player->GetComponent<FPSInput>();
    if (!aimCamera) aimCamera = GetComponentInParent<Camera>();
    if (!aimCamera) aimCamera = Camera::main();
    if (!look && aimCamera) look = aimCamera->GetComponent<MouseLook>();
    if (aimCamera) normalFieldOfView = aimCamera->fieldOfView;
    for (int i = 0; i < int(weaponOrder.size()); ++i) {
        if (Weapon* w = WeaponAt(i)) {
            w->aimCamera = aimCamera;
            w->look = look;
            w->owner = player ? player->transform() : nullptr;
        }
    }
    // A currentWeapon set beforehand wins, then firstWeapon, then the lowest owned position; with
    // none owned nothing is selected.
    if (currentWeapon >= 0 && SelectWeapon(currentWeapon)) return;
    if (SelectWeapon(firstWeapon)) return;
    for (int i = 0; i < int(weaponOrder.size()); ++i)
        if (SelectWeapon(i)) return;
}

bool WeaponManager::SelectWeapon(int index) {
    Weapon* w = WeaponAt(index);
    // Checked before anything is switched, so a refused index leaves the current weapon up.
    if (!w || !w->haveWeapon) return false;
    for (int i = 0; i < int(weaponOrder.size()); ++i)
        if (auto& entry = weaponOrder[std::size_t(i)]; entry && i != index) entry->SetActive(false);
    weaponOrder[std::size_t(index)]->SetActive(true);
    currentWeapon = index;
    if (KitHooks::weaponSelected) KitHooks::weaponSelected(index);
    if (KitHooks::ammoChanged) KitHooks::ammoChanged(*w);
    return true;
}

void WeaponManager::SelectNextWeapon() {
    int n = int(weaponOrder.size());
    for (int step = 1; step < n; ++step) {
        // With 4 entries and position 3 selected, steps 1 to 3 try 0, 1 and 2; the loop stops
        // before coming back to 3.
        int i = ((currentWeapon < 0 ? 0 : currentWeapon) + step) % n;
        if (SelectWeapon(i)) return;
    }
}

void WeaponManager::SelectPreviousWeapon() {
    int n = int(weaponOrder.size());
    for (int step = 1; step < n; ++step) {
        // In C++ the remainder keeps the sign of the dividend: from position 0 with n = 4, step 1
        // gives -1 % 4 = -1, and adding n before the second % makes it 3.
        int i = (((currentWeapon < 0 ? 0 : currentWeapon) - step) % n + n) % n;
        if (SelectWeapon(i)) return;
    }
}

bool WeaponManager::ThrowGrenade() {
    if (grenades <= 0 || !grenadeTemplate || Time::time < nextGrenadeTime_) return false;
    Quat view = look ? look->ViewRotation() : (aimCamera ? aimCamera->transform()->rotation() : transform()->rotation());
    Vec3 forward = view * Vec3::forward();
    Vec3 from = player ? player->transform()->position() + Vec3::up() * 1.5f + forward * 0.8f
                          : transform()->position() + forward * 0.8f;
    Entity* g = Spawn(grenadeTemplate.get(), from, view);
    // A failed spawn costs neither a grenade nor the cooldown.
    if (!g) return false;
    if (auto* e = g->GetComponent<ExplosiveObject>()) e->thrownByPlayer = true;
    if (auto* rb = g->GetComponent<Rigidbody>()) rb->SetVelocity(forward * grenadeThrowSpeed + Vec3::up() * 2.5f);
    --grenades;
    nextGrenadeTime_ = Time::time + grenadeCooldown;
    return true;
}

void WeaponManager::Update() {
    bool live = input && !(player && player->restarting);
    if (live) ReadInput();
    else zoomed_ = false;

    Weapon* w = current();
    if (aimCamera) {
        float target = zoomed_ && w ? w->zoomFieldOfView : normalFieldOfView;
        // With the defaults the view angle moves at 8 * |60 - 30| = 240 degrees per second, so
        // going from 60 to 35 takes about 0.1 s.
        aimCamera->fieldOfView = math::StepTowards(aimCamera->fieldOfView, target,
                                                    zoomSpeed * std::abs(normalFieldOfView - 30.f) * Time::deltaTime);
    }
    if (look) {
        look->sensitivityAmt = look->sensitivity * (zoomed_ ? zoomSensitivity : 1.f);
        look->recoilY = math::StepTowards(look->recoilY, 0.f, recoilRecovery * Time::deltaTime);
        look->recoilX = math::StepTowards(look->recoilX, 0.f, recoilRecovery * Time::deltaTime);
    }
    // The view model shows in first-person view only.
    if (w && w->viewModel) w->viewModel->SetActive(!(look && look->thirdPerson));
}

void WeaponManager::ReadInput() {
    Weapon* w = current();
    bool fire = input->fireHold;
    // zoomed_ still holds the previous frame's value here, as it is updated further down, so the
    // first shot fired in the frame zoom begins uses the unzoomed spread.
    if (fire && w && (w->automatic || !lastFire_)) w->Fire(zoomed_);
    lastFire_ = fire;

    if (input->reloadPress && !lastReload_ && w) w->Reload();
    lastReload_ = input->reloadPress;

    zoomed_ = input->zoomHold;

    if (input->grenadeHold && !lastGrenade_) ThrowGrenade();
    lastGrenade_ = input->grenadeHold;

    if (input->selectNextPress && !lastNext_) SelectNextWeapon();
    lastNext_ = input->selectNextPress;
    if (input->selectPrevPress && !lastPrev_) SelectPreviousWeapon();
    lastPrev_ = input->selectPrevPress;
    // The wheel has no last state: each frame with a nonzero value moves one weapon, however large
    // the value is.
    if (input->mouseWheel > 0.f) SelectNextWeapon();
    if (input->mouseWheel < 0.f) SelectPreviousWeapon();

    for (int i = 0; i < 10; ++i) {
        if (input->selectWeap[i] && !lastSlot_[i]) SelectWeapon(i);
        lastSlot_[i] = input->selectWeap[i];
    }
}

VORNEK_REFLECT(WeaponManager,
    FIELD(weaponOrder), FIELD(firstWeapon), FIELD(currentWeapon), FIELD(maxWeapons), FIELD(player), FIELD(input),
    FIELD(aimCamera), FIELD(look), FIELD(normalFieldOfView), FIELD(zoomSensitivity), FIELD(zoomSpeed),
    FIELD(recoilRecovery), FIELD(grenadeTemplate), FIELD(grenades), FIELD(grenadeThrowSpeed), FIELD(grenadeCooldown),
    METHOD(SelectWeapon), METHOD(SelectNextWeapon), METHOD(SelectPreviousWeapon), METHOD(ThrowGrenade));

}  // namespace vk
