#pragma once
// What the shooter kit tells the game that hosts it. The kit knows nothing of the game's
// classes; the game installs these hooks once at start-up (plain function pointers, so they
// are set before any scene exists and never depend on initialisation order). A hook left
// empty means nobody listens and the kit carries on.
namespace vk {

class FPSPlayer;
class ThirdPersonBody;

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
    /// Effects volume 0..1 for the kit's own audio sources.
    static inline float (*effectsVolume)() = nullptr;

    /// The effects volume, or 1 when no hook is installed.
    static float EffectsVolume() { return effectsVolume ? effectsVolume() : 1.f; }
};

}  // namespace vk
