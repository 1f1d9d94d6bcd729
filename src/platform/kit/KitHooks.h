#pragma once
// What the shooter kit tells the game that hosts it. The kit knows nothing of the game's
// classes; the game installs these hooks once at start-up (plain function pointers, so they
// are set before any scene exists and never depend on initialisation order). A hook left
// empty means nobody listens and the kit carries on.
#include "platform/object/Math.h"

namespace vk {

class Entity;
class FPSPlayer;
class ThirdPersonBody;
class Transform;
class Weapon;

/// One pellet of a kit weapon that struck something able to take damage.
struct ShotHit {
    Entity* struck = nullptr;  ///< The struck collider's object.
    Vec3 point;                ///< Where the pellet struck, world units.
    float damage = 0.f;        ///< Hit points the pellet dealt.
    bool isHead = false;       ///< The collider is tagged as a head zone.
    bool explosive = false;    ///< The receiver is an explosive object (a barrel), not a foe.
};

struct KitHooks {
    /// An FPSPlayer was created (its OnCreate).
    static inline void (*playerCreated)(FPSPlayer& player) = nullptr;
    /// The player's death routine ended: 2 s of game time after the hit points ran out.
    static inline void (*playerDied)(FPSPlayer& player) = nullptr;
    /// A third-person body was enabled (OnEnable) / started (Start).
    static inline void (*bodyEnabled)(ThirdPersonBody& body) = nullptr;
    static inline void (*bodyStarted)(ThirdPersonBody& body) = nullptr;
    /// A weapon manager selected the weapon at `index` of its weapon order.
    static inline void (*weaponSelected)(int index) = nullptr;
    /// A pellet of a weapon struck a damage receiver (after the damage was dealt).
    static inline void (*shotHit)(const ShotHit& hit) = nullptr;
    /// The player was hurt by `damage` hit points; `attacker` is what dealt it (may be nullptr).
    static inline void (*playerHurt)(FPSPlayer& player, float damage, Transform* attacker) = nullptr;
    /// The player's hit points changed (a hurt, a heal, a value set by the game).
    static inline void (*hitPointsChanged)(FPSPlayer& player) = nullptr;
    /// A weapon was selected, fired a round, or began or ended a reload.
    static inline void (*ammoChanged)(Weapon& weapon) = nullptr;
    /// An explosive object detonated at `centre` with a blast of `radius` units.
    static inline void (*exploded)(Vec3 centre, float radius) = nullptr;
    /// Effects volume 0..1 for the kit's own audio sources.
    static inline float (*effectsVolume)() = nullptr;

    /// The effects volume, or 1 when no hook is installed.
    static float EffectsVolume() { return effectsVolume ? effectsVolume() : 1.f; }
};

}  // namespace vk
