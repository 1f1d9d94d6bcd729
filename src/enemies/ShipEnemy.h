#pragma once
// ShipEnemy: the enemy of the kill-objective missions. Stands or walks a waypoint route on its
// navigation agent, notices the player through its detector (a HitPoint with a sphere
// trigger), spreads the alarm to comrades, then chases or fires from its waypoints; reacts to
// hits with one of three animations and dies into a ragdoll copy, reporting the kill to the
// active level. Needs a NavAgent, an Animator and an AudioSource on its object; its hit
// zones (HitPoint + ZoneDamageManager) and its takedown (Hang) are in its children.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class Animator;
class AudioSource;
class FPSPlayer;
class NavAgent;
class PlayerWalker;
class RemoveBody;
class SkinnedMeshRenderer;
}  // namespace vk
class Hang;

class ShipEnemy : public vk::Behaviour {
public:
    enum class Movement { IDLE = 0, WALKER = 1, OTHER = 2 };
    VORNEK_ENUM_IN_CLASS(Movement, IDLE, WALKER, OTHER)
    enum class AlertBehaviour { FOLLOWER = 0, CROUCHER = 1, CHANGE_POSITIONS = 2, OTHER = 3 };
    VORNEK_ENUM_IN_CLASS(AlertBehaviour, FOLLOWER, CROUCHER, CHANGE_POSITIONS, OTHER)
    enum class StateOfEnemy { IDLE = 0, IDLE_AIM = 1, WALKING = 2, RUNNING = 3, CROUCHING = 4, FIRING = 5 };
    VORNEK_ENUM_IN_CLASS(StateOfEnemy, IDLE, IDLE_AIM, WALKING, RUNNING, CROUCHING, FIRING)

    vk::Ref<vk::Animator> Anim;
    vk::Ref<vk::NavAgent> Agent;
    Movement BasicBehavior = Movement::IDLE;
    bool AlertDelayed = false;
    float alertDelayedTime = 2.f;
    bool Alerted = false;
    bool Dead = false;
    AlertBehaviour AlertMotions = AlertBehaviour::FOLLOWER;
    bool canDetectPlayer = true;
    bool canAlertOther = true;
    vk::Ref<vk::Entity> Detector;   ///< The detector volume (HitPoint, sphere trigger, rigid body).
    float DetectorRange = 0.f;
    float walkSpeed = 2.f;
    float runSpeed = 2.f;
    float StayTime = 3.f;           ///< Seconds at a waypoint (about half of it while patrolling).
    float StayTimeAlert = 2.f;
    float FireDistance = 5.f;       ///< Path distance within which a follower stops and fires.
    float moveTime = 0.f;
    float speedOfLook = 120.f;      ///< Turning toward the player: interpolation factor per second.
    float speedOfChangeState = 0.5f;///< "State_ID" units per second.
    int idleID = 0;
    bool randomizePoints = false;
    int currentIndex = 0;
    std::vector<vk::Ref<vk::Transform>> Waypoints;
    std::vector<vk::Vec3> CurrentWaypoints;
    vk::Ref<vk::Transform> PlayerTaregt;
    vk::Ref<vk::Entity> deadReplacement;  ///< Template of the ragdoll left at death.
    vk::Ref<vk::Transform> dead;
    vk::Ref<vk::RemoveBody> RemoveBodyComponent;
    vk::Ref<vk::PlayerWalker> FPSWalker;
    vk::Vec3 attackerPos2, attackDir2;
    vk::LayerMask raymask{1u << 13};
    bool removeBody = false;
    bool notParent = false;
    std::vector<vk::Ref<vk::SkinnedMeshRenderer>> bodyMeshes;
    std::vector<vk::Texture> Textures;
    bool RandomTextures = true;
    int selectedTexture = 0;
    vk::Ref<vk::Entity> circle;
    vk::Ref<vk::Entity> HangedTemplate;
    bool isLastEnemy = false;
    int nextPoint = 0;
    float TotalHelath = 100.f;
    float hitForce = 0.2f;
    float bodyForceTime = 0.f;
    vk::Ref<vk::Transform> bodyHitted;
    std::vector<std::shared_ptr<vk::AudioClip>> AlertAnnouncings;
    bool getHitted = false;
    int hitTrg = 0;
    bool isChangingPos = false;
    vk::Ref<vk::Entity> testObj;
    vk::Vec3 changedPos;
    vk::Vec3 randomPosition;
    bool canFire = false;
    vk::Ref<vk::Entity> RaycastPoint;
    vk::Ref<vk::Entity> Muzzle;
    std::shared_ptr<vk::AudioClip> FireSound;
    std::shared_ptr<vk::AudioClip> DeadSound;
    std::vector<std::shared_ptr<vk::AudioClip>> hitSounds;
    vk::Ref<vk::AudioSource> AudioManager;
    float fireRate = 0.2f;          ///< Seconds between shots.
    float damageTopPlayer = 0.5f;   ///< Hit points one shot takes from the player.
    float fireTimer = 0.f;
    vk::RayHit Hit;
    bool OnHit = false;
    vk::Ref<vk::Entity> GunObject;
    float destroyTime = 5.f;
    vk::Ref<vk::FPSPlayer> damagePlayerRef;
    float dist = 0.f;
    float timeToChangePosition = 5.f;
    float currentFireTime = 0.f;
    float sphereRadius = 5.f;
    float stopingDistanceWhileFiring = 5.f;
    vk::Ref<Hang> hang;

    void CanAlert(bool value);
    /// CanAlert(true) naming the cause for the trace ("detector", "comrade", "hit", "delayed").
    void AlertFrom(const char* by);
    void AlertNow() { CanAlert(true); }
    bool statusAlert() const { return Alerted; }
    void setNormalState();
    /// One hit of `value`; `bodyPart` is the struck zone. Health below 0 kills (exactly 0 does not).
    void getDamage(float value, vk::Transform* bodyPart, bool isGrenadeDie);
    void Die(bool isExplosion);

    void doIdle();
    void doWalkNormal();
    void doRun();
    void RunCustom();
    void doFire();
    void CheckFiringTime();
    vk::Vec3 GetPosition();
    void doWalkAlert() {}
    void doLeftStraf() {}
    void doRightStraf() {}
    void doReload() {}
    void doAim() {}
    vk::Routine getNextPoint();

    /// `parent` itself when named `name`, else the first match depth-first in child order.
    static vk::Transform* FindTransform(vk::Transform* parent, const std::string& name);
    /// Gives `dst` the world pose of `src`, then recurses into same-named children.
    static void CopyTransformsRecurse(vk::Transform* src, vk::Transform* dst);

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Blend(float target);
    void StopAgent();
    void Shoot();
    void Walker();
    void Stander();
    void TurnTowardPlayer();
    void PlayRandom(const std::vector<std::shared_ptr<vk::AudioClip>>& clips);
    float PathDistance(vk::Vec3 straightTo) const;
};
