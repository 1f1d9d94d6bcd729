#pragma once
// ThirdPersonBody: the visible character of the player rig (a humanoid with its animation
// controller). When enabled it hands its spray effect and sound to the game, when it starts
// it registers itself and its head bone with the game (KitHooks), and every frame it feeds
// its animation controller the walker's stance ("MoveState": 0 standing, 1 moving, 2
// crouched). The camera control hides it in first-person view. One per selectable
// character, on a child of the player object; only the chosen one is active. While the
// player's current weapon fires or reloads it sets "Shoot" / "Reload", each hurt fires "Hit", and
// the player's death plays the "Death" state.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {

class Animator;
class AudioSource;
class PlayerWalker;
class Transform;

class ThirdPersonBody : public Behaviour {
public:
    Ref<Transform> head;            ///< The head bone (enemies aim at it); "Head" below the body when not set.
    Ref<Animator> animator;         ///< On the body's object when not set.
    Ref<Entity> sprayParticles; ///< The spray effect the takedown uses (handed to the game).
    Ref<AudioSource> spraySource;   ///< Its sound.
    Ref<PlayerWalker> walker;       ///< The player's walker; found in the parents when not set.
    /// A prop held in the right hand (the gun); moved under the body's RightHand bone at start.
    Ref<Entity> heldModel;

    /// Shows or hides every renderer of the body (first-person view hides it).
    void SetVisible(bool visible);
    bool visible() const { return visible_; }

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    bool visible_ = true;
    int lastMoveState_ = -1;
    bool lastShoot_ = false, lastReload_ = false;
    float lastHitPoints_ = -1.f;
    bool deathShown_ = false;  // the death pose holds: nothing else is fed after it
};

}  // namespace vk
