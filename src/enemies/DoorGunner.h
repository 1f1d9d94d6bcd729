#pragma once
// DoorGunner: the gunner in a helicopter's door. While the helicopter hangs over its drop
// point letting soldiers down the rope, and the player is at that encounter's cover, the
// gunner fires single shots at the player's head, each thrown off by up to `spread` units: a
// muzzle flash shows at once, and a shot that reaches the player lands `hitDelay` seconds
// later, from the helicopter (so the damage arrow points at it). Scenery between the door and
// the player takes the shot. It holds fire with `damage` 0, which the coordinator sets for
// every flight from the encounter that called it (WavesManager::doorGunDamage), so one
// helicopter serves gentle and hard missions.
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"

namespace Vornek {

class AircraftController;

class DoorGunner : public vk::Behaviour {
public:
    float damage = 0.f;                 ///< Hit points a shot that reaches the player takes; 0 holds fire.
    float firstShotSeconds = 1.f;       ///< From the start of the hover to the first shot.
    float fireRate = 1.5f;              ///< Seconds between two shots.
    int shots = 3;                      ///< Shots in one hover at most (0: no limit).
    float spread = 0.5f;                ///< Units: each shot aims at a random point this far around the head at most.
    float range = 60.f;                 ///< Longest shot.
    float hitDelay = 0.3f;              ///< Seconds from the flash to the hit.
    float flashSeconds = 0.12f;         ///< How long the muzzle flash shows.
    vk::Ref<vk::Transform> muzzle;      ///< Where the shots leave from.
    vk::Ref<vk::Entity> muzzleFlash;    ///< Shown for each shot.
    vk::LayerMask hitLayers = vk::Physics::DefaultRayLayers;  ///< What a shot can strike.

    void OnEnable() override;
    void Update() override;

    /// The helicopter hangs over its drop point (the gunner's time to fire).
    bool Hovering() const;
    /// The player is at the cover of the encounter this flight brings soldiers to: the gunner
    /// covers that fight only, not one the player has left or not yet reached.
    bool PlayerAtTheDrop() const;
    /// One shot at the player's head now: flash, and the hit scheduled when the ray reaches the player.
    void Shoot();

private:
    double hoverSince_ = -1;   ///< Game time the current hover began (-1: not hovering).
    double nextShotAt_ = 0;
    int shotsFired_ = 0;       ///< In the current hover.
    double flashUntil_ = -1;
    double hitAt_ = -1;        ///< A shot on its way to the player lands then (-1: none).
};

}  // namespace Vornek
