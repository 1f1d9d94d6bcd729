#pragma once
// AIController: an enemy soldier. Runs to its cover spot (a WavesPoint) on its navigation
// agent, settles, and fires bursts at the player's head, reloading between clips; takes hits
// through the DamageManager of its hit zones, dies on a head-shot or when its health runs
// out and leaves a ragdoll pushed away from the player. A Commando first slides down a
// helicopter's rope. Needs a NavAgent, an Animator and an AudioSource on its object.
// Its death is reported to its encounter's wave manager and to the active level's kills.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class Animator;
class AudioSource;
class NavAgent;
}  // namespace vk

namespace Vornek {

class WavesManager;
class WavesPoint;

enum class State { NONE = 0, IDLE = 1, RUN = 2, FIRE = 3, RELOAD = 4 };
VORNEK_ENUM(State, NONE, IDLE, RUN, FIRE, RELOAD)

enum class BodyParts { None = 0, Head = 1, Body = 2, Legs = 3 };
VORNEK_ENUM(BodyParts, None, Head, Body, Legs)

class AIController : public vk::Behaviour {
public:
    enum class Type { Soldier = 0, Commando = 1, SkyDiver = 2 };
    VORNEK_ENUM_IN_CLASS(Type, Soldier, Commando, SkyDiver)
    enum class CommandoState { Start = 0, Fall = 1, Land = 2, End = 3 };
    VORNEK_ENUM_IN_CLASS(CommandoState, Start, Fall, Land, End)

    /// Health of a soldier (a plain record). The designer sets both health and currentHealth.
    struct Life {
        bool isDead = false;
        std::shared_ptr<vk::AudioClip> deadSound;  ///< Designer setting; nothing plays it.
        float health = 0.f;                         ///< What a head-shot takes away.
        float currentHealth = 0.f;                  ///< Health left.
        vk::Ref<vk::Entity> ragdoll;            ///< The dead body left behind.
        float force = 5.f;                          ///< Scale of the push given to the ragdoll.
        VORNEK_RECORD_IN_CLASS(Life, FIELD(isDead), FIELD(deadSound), FIELD(health), FIELD(currentHealth),
                               FIELD(ragdoll), FIELD(force))
    };

    // Animation parameter names of the soldier's controller.
    static inline const char* _run = "Run";
    static inline const char* _hit = "Hit";
    static inline const char* _reload = "Reload";
    static inline const char* _shoot = "Shoot";
    static inline const char* _ground = "Ground";
    static inline const char* _type = "Type";
    /// The controller layer of the rope descent.
    static constexpr int ropeLayer = 2;

    Type enemyType = Type::Soldier;
    State state = State::NONE;          ///< Designer value: the state the machine begins in (NONE: never starts).
    vk::Ref<vk::NavAgent> agent;
    float agentStoppingDistance = 0.f;
    vk::Ref<vk::AudioSource> audioSource;
    vk::Ref<vk::Animator> anim;
    vk::Ref<WavesPoint> coverPoint;     ///< The spot the soldier runs to.
    float stoppingDistance = 1.f;       ///< Extra arrival margin over the agent's own stopping distance.
    vk::Ref<vk::Entity> bulletTracer;
    vk::Ref<vk::Transform> spawnPoint;  ///< The muzzle: origin and direction of every shot.
    float fireRate = 1.f;               ///< Seconds between two shots.
    float fireRatevalue = 0.f;          ///< Game time after which the next shot may go.
    float bulletRange = 50.f;           ///< Longest shot; the player is fired at only within it.
    int ammoSize = 3;                   ///< Shots per clip.
    int clipSize = 3;                   ///< Clips fired from cover before every clip ends in a new run.
    float damage = 10.f;                ///< Hit points one shot takes from the player.
    vk::Ref<vk::Entity> muzzleFlash;
    int currentClip = 0;
    int currentAmmo = 0;
    vk::Ray ray;
    vk::RayHit hit;
    float reloadTime = 0.f;             ///< Seconds of the reload wait.
    std::shared_ptr<vk::AudioClip> fireSound;
    vk::LayerMask hitLayerMask;         ///< Layers a shot can hit.
    vk::Ref<vk::Collider> hitCollider;  ///< What the last shot hit.
    vk::Quat direction;
    vk::Vec3 lookRotation;
    Life life;
    bool isAlert = false;
    vk::Ref<vk::Transform> alertRayPoint;
    vk::Vec3 forceDirection;
    vk::LayerMask hitMask;              ///< Ground for a falling commando.
    float fallingSpeed = 3.f;           ///< Rope descent, units per second.
    CommandoState commandoState = CommandoState::Start;
    /// The encounter this soldier belongs to (set by the wave manager or the helicopter that
    /// brought it); its death is reported there.
    vk::Ref<WavesManager> wavesManager;
    /// Set: each shot is this rocket, launched from the muzzle at the player's head after the
    /// soldier has aimed for rocketAimSeconds with rocketAimMark showing (what warns a player to
    /// duck: a rocket aimed at a standing head passes over a crouched one or meets the cover).
    vk::Ref<vk::Entity> rocketTemplate;
    float rocketAimSeconds = 1.2f;      ///< Aiming time before each rocket leaves.
    vk::Ref<vk::Entity> rocketAimMark;  ///< Shown while a rocket is being aimed.
    /// Above 0: a soldier reaching its spot with a full clip takes aim at the player for this
    /// long and opens fire, instead of reloading first (reloadTime + 2.5 s); every later
    /// clip is reloaded as usual. 0 keeps the reload first.
    float openFireSeconds = 0.f;

    void Start() override;

    void Initial();
    void SoldierType();
    void CommandoType();
    void Fire();
    void FireBullet();
    /// Launches one rocketTemplate from just ahead of the muzzle, along it.
    void LaunchRocket();
    /// A rocket is being aimed now (its mark shows).
    bool AimingRocket() const { return rocketAimSince_ >= 0.f; }
    void LookAtTarget(vk::Transform* _target);
    void RayCastAlert();
    void Alert(bool isTrue) { isAlert = isTrue; }
    void OnHit(float dmg, BodyParts hitPart);

    void RunAnimation();
    void ShootAnimation();
    void ReloadAnimation();
    void HitAnimation();
    void IdleAnimation();
    void OnGroundAnimation(bool isTrue);
    void SetType(int index);

    /// The state machine: one step of `state` a frame until the soldier dies.
    vk::Routine FSM();
    /// The rope descent of a commando, one step a frame until it has landed.
    vk::Routine Commando();
    /// Shows the muzzle flash and tracer of one shot; the hit lands 0.3 s later.
    vk::Routine MuzzleFlash();

private:
    vk::Routine Step();
    vk::Routine CommandoStep();
    void Die();
    /// For a rocket soldier: starts or goes on aiming; true once the aim time is over.
    bool RocketAimed();
    float rocketAimSince_ = -1.f;  ///< Game time the current aim began (-1: not aiming).
    bool openedFire_ = false;      ///< The first clip's aim (openFireSeconds) is done.
};

}  // namespace Vornek
