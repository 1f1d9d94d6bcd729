#pragma once
// Weapon: one gun of the kit. Fires hit-scan shots from the camera through the crosshair
// (the middle of the screen) with a ray cast per pellet: a hit gives its damage to the
// struck collider's DamageReceiver, pushes a loose body, and shows an impact; every shot
// flashes the muzzle, draws a tracer, plays the shot and kicks the look component's recoil.
// Clip, spare ammunition and a timed reload. Its WeaponManager calls it; it reads no input.
// Tells the game of each hit on a damage receiver (KitHooks::shotHit) and each change of its
// rounds or reload (KitHooks::ammoChanged).
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class AudioSource;
class Camera;
class MouseLook;
class Transform;

class Weapon : public Behaviour {
public:
    std::string weaponName;            ///< For the HUD and the log.
    bool haveWeapon = false;           ///< Owned: the player can select it.
    bool addsToTotalWeaps = true;      ///< Counts in the player's weapon total.
    float damage = 25.f;               ///< Hit points per pellet.
    float fireRate = 0.25f;            ///< Seconds between shots.
    float range = 120.f;               ///< Units a shot reaches.
    float spread = 0.6f;               ///< Degrees: pellets deviate within a cone of this half-angle.
    float zoomSpread = 0.15f;          ///< Spread while zoomed.
    int projectiles = 1;               ///< Pellets per shot (shotguns fire several).
    bool automatic = false;            ///< Keeps firing while fire is held; else one shot per press.
    int bulletsPerClip = 12;
    int bulletsLeft = 12;              ///< In the clip now.
    int ammo = 48;                     ///< Spare rounds outside the clip.
    float reloadTime = 1.4f;           ///< Seconds (game time).
    float force = 4.f;                 ///< Impulse (newton-seconds) a pellet gives a loose body.
    float recoilY = 1.2f;              ///< Degrees of upward kick per shot.
    float recoilX = 0.3f;              ///< Degrees of sideways kick per shot (random sign).
    float zoomFieldOfView = 35.f;      ///< Camera view angle while zoomed, degrees.
    /// Layers a shot can hit (everything but the player's own and NoRayHits by default).
    LayerMask hitLayers{~((1u << Layers::Player) | (1u << Layers::NoRayHits))};

    Ref<Entity> viewModel;         ///< The first-person model (shown while selected).
    Ref<Entity> muzzleFlash;       ///< Shown for muzzleFlashSeconds per shot.
    float muzzleFlashSeconds = 0.05f;
    Ref<Transform> muzzle;             ///< Where tracers start; the weapon's own transform when not set.
    Ref<Entity> impactTemplate;    ///< Copied at each hit point (with a ParticleSystem it bursts), removed after 1 s.
    std::shared_ptr<AudioClip> fireSound;
    std::shared_ptr<AudioClip> reloadSound;
    std::shared_ptr<AudioClip> emptySound;
    Ref<AudioSource> audioSource;      ///< Found on the object (or a parent) when not set.

    /// The camera and look the shots go through; set by the WeaponManager.
    Ref<Camera> aimCamera;
    Ref<MouseLook> look;
    Ref<Transform> owner;              ///< The player's transform (the attacker of every hit).

    /// Fires one shot if ready (not reloading, fire-rate time passed, a round in the clip).
    /// An empty clip clicks and starts a reload when spare rounds exist. True when it fired.
    bool Fire(bool zoomed = false);
    /// Starts a reload when the clip is not full and spare rounds exist. True when started.
    bool Reload();
    bool isReloading() const { return reloading_; }
    /// Seconds of game time until the next shot is allowed (0 when ready).
    float CooldownLeft() const;
    /// Share of the running reload done, 0..1 (0 when not reloading).
    float ReloadProgress() const;

    /// The reload routine: wait reloadTime, then fill the clip from the spare rounds.
    Routine ReloadRoutine();

    void OnCreate() override;
    void OnDisable() override;

private:
    void ShootPellet(float spreadDegrees);
    /// Tells the game the clip, the spare rounds or the reload state changed (KitHooks::ammoChanged).
    void TellAmmoChanged();
    bool reloading_ = false;
    float reloadStartTime_ = 0.f;
    float nextFireTime_ = 0.f;
};

}  // namespace vk
