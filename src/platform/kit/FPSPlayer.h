#pragma once
// FPSPlayer: the player's hit points and death. Enemies, blasts and melee blows hurt the
// player through ApplyDamage; each hurt flashes the screen red and plays a grunt. When the
// hit points run out the input stops (`restarting`) and, 2 s of game time later, the kit
// reports the death to the game (KitHooks::playerDied). Sits on the player object with the
// walker, the rigid body and the game's input component.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {

class AudioSource;
class FPSInput;
class Image;
class PlayerWalker;
class Text;
class Transform;
class WeaponManager;

class FPSPlayer : public Behaviour {
public:
    float hitPoints = 100.f;         ///< Current hit points; 0 or less is dead. The game may set it (a refill).
    float maximumHitPoints = 100.f;  ///< Damage never takes it above this, healing neither.
    /// The death sequence is running: every kit component ignores the input.
    bool restarting = false;
    /// Seconds of game time from death to the report.
    float deathReportDelay = 2.f;
    /// Below this world height the player has fallen out of the level (over a ship's rail: the
    /// sea has no floor), and dies of it; nothing a level holds lies this low.
    float fallOutHeight = -40.f;

    Ref<WeaponManager> weaponManager;  ///< The weapon set whose weapon order the game unlocks.
    Ref<Text> hitPointsText;           ///< HUD read-out: " " and the whole hit points; red when low.
    float lowHitPoints = 25.f;         ///< At or below this the read-out is red.
    Ref<Image> painFlash;              ///< Full-screen red image; its alpha jumps on a hurt and fades.
    float painFlashAlpha = 0.45f;      ///< Alpha right after a hurt.
    float painFlashFadeSeconds = 0.5f; ///< Seconds (game time) to fade back to clear.
    std::shared_ptr<AudioClip> hurtSound;
    std::shared_ptr<AudioClip> dieSound;
    Ref<AudioSource> audioSource;      ///< Plays the hurt and death sounds; found on the object when not set.

    /// One hurt: `damage` hit points (non-positive amounts and hurts after death are ignored).
    /// `attacker` may be nullptr; `isMelee` marks a close-range blow (same damage rules).
    void ApplyDamage(float damage, Transform* attacker = nullptr, bool isMelee = false);
    /// Adds hit points up to maximumHitPoints (nothing after death).
    void HealPlayer(float amount);
    /// Sets the hit points as given (a refill; negative values read as 0); nothing after death.
    void SetHitPoints(float value);
    bool isDead() const { return dead_; }
    /// What dealt the last hurt (nullptr when unknown or gone) and when (game time; -1 never).
    Transform* lastAttacker() const { return lastAttacker_.get(); }
    double lastHurtAt() const { return lastHurtAt_; }
    /// Writes hitPoints to the read-out and tells the game (KitHooks::hitPointsChanged); the
    /// kit calls it after every change it makes.
    void UpdateHitPointsText();

    /// The death routine: stops input, waits deathReportDelay, reports.
    Routine Die();

    void OnCreate() override;
    void Update() override;

private:
    bool dead_ = false;
    float painUntil_ = 0.f;  // game time the pain flash is clear again
    Ref<Transform> lastAttacker_;
    double lastHurtAt_ = -1;
};

}  // namespace vk
