#pragma once
// WeaponManager: the player's weapon set. Holds the weapon order (position i of the order is
// the game's weapon type i; each entry is an object that may carry a Weapon), selects the
// owned weapons, and each frame turns the input flags into actions: fire, reload, zoom
// (narrower view and slower look), grenade throws (a copied explosive object), next and
// previous weapon. Reports each selection (KitHooks::weaponSelected) and lets the look's
// recoil recover. Sits on the weapon set object below the camera.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class Camera;
class FPSInput;
class FPSPlayer;
class MouseLook;
class Weapon;

class WeaponManager : public Behaviour {
public:
    /// Position i = weapon type i (0 None, 1 Knife, 2 M1911, ...). Empty entries are allowed.
    std::vector<Ref<Entity>> weaponOrder;
    /// Position selected at start when owned (else the first owned weapon).
    int firstWeapon = 2;
    /// Position now selected; -1 before the first selection.
    int currentWeapon = -1;
    /// Most weapons counted in the total the player may own.
    int maxWeapons = 10;

    Ref<FPSPlayer> player;      ///< The player; found in the scene when not set.
    Ref<FPSInput> input;        ///< The player's input; found on the player when not set.
    Ref<Camera> aimCamera;      ///< The camera shots go through; the Camera above when not set.
    Ref<MouseLook> look;        ///< On the aim camera when not set.

    float normalFieldOfView = 60.f;   ///< The camera's view angle when not zoomed (taken at start).
    float zoomSensitivity = 0.45f;    ///< Look speed factor while zoomed.
    float zoomSpeed = 8.f;            ///< Rate (1/s) the view angle eases toward its target.
    float recoilRecovery = 10.f;      ///< Degrees per second the look's recoil returns to 0.

    Ref<Entity> grenadeTemplate;  ///< Copied at each throw; should carry an ExplosiveObject and a Rigidbody.
    int grenades = 3;                 ///< Throws left.
    float grenadeThrowSpeed = 14.f;   ///< Units per second along the view (plus a little up).
    float grenadeCooldown = 1.f;      ///< Seconds (game time) between throws.

    /// Selects the weapon at `index` if it exists and is owned: shows its model, hides the
    /// others, reports the selection. False (nothing changes) otherwise.
    bool SelectWeapon(int index);
    /// Next / previous owned weapon in the order, wrapping; nothing with one or none owned.
    void SelectNextWeapon();
    void SelectPreviousWeapon();
    /// The Weapon at a position (nullptr if the entry is empty or carries none).
    Weapon* WeaponAt(int index) const;
    Weapon* current() const { return WeaponAt(currentWeapon); }
    /// Owned weapons that count in the total.
    int totalWeapons() const;
    /// Throws a grenade now if one is left and the cooldown has passed. True when thrown.
    bool ThrowGrenade();
    bool zoomed() const { return zoomed_; }

    void Start() override;
    void Update() override;

private:
    void ReadInput();
    bool zoomed_ = false;
    bool lastFire_ = false, lastReload_ = false, lastGrenade_ = false, lastNext_ = false, lastPrev_ = false;
    bool lastSlot_[10] = {};
    float nextGrenadeTime_ = 0.f;
};

}  // namespace vk
