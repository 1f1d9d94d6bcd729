/*
 * Runs one enemy as a per-frame choice between reacting to a hit, shooting and moving. OnCreate
 * and Start gather the parts and the route; Update then shoots if canFire is set and lets Walker
 * or Stander pick an operation such as doRun or doFire. That operation sets the agent's speed, the
 * animation blend and canFire, which the next frame's shot obeys. Alerted switches from patrol to
 * fight, and getDamage can raise it as well as lead into Die, which counts the kill, switches the
 * component off and leaves the ragdoll.
 */
#include "enemies/ShipEnemy.h"

#include <cmath>

#include "core/KillNotice.h"
#include "core/LevelHandler.h"
#include "enemies/Hang.h"
#include "enemies/HitPoint.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/indicator/OffScreenIndicator.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/RemoveBody.h"
#include "platform/kit/TempAudioTimer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "enemies/RagdolSettings.h"

using vk::Vec3;

// AlertNow and getNextPoint are also named by strings further down, so a rename has to reach those
// strings too.
VORNEK_REFLECT(ShipEnemy,
    FIELD(Anim), FIELD(Agent), FIELD(BasicBehavior), FIELD(AlertDelayed), FIELD(alertDelayedTime), FIELD(Alerted),
    FIELD(Dead), FIELD(AlertMotions), FIELD(canDetectPlayer), FIELD(canAlertOther), FIELD(Detector),
    FIELD(DetectorRange), FIELD(walkSpeed), FIELD(runSpeed), FIELD(StayTime), FIELD(StayTimeAlert),
    FIELD(FireDistance), FIELD(moveTime), FIELD(speedOfLook), FIELD(speedOfChangeState), FIELD(idleID),
    FIELD(randomizePoints), FIELD(currentIndex), FIELD(Waypoints), FIELD(CurrentWaypoints), FIELD(PlayerTaregt),
    FIELD(deadReplacement), FIELD(dead), FIELD(RemoveBodyComponent), FIELD(FPSWalker), FIELD(attackerPos2),
    FIELD(attackDir2), FIELD(raymask), FIELD(removeBody), FIELD(notParent), FIELD(bodyMeshes), FIELD(Textures),
    FIELD(RandomTextures), FIELD(selectedTexture), FIELD(circle), FIELD(HangedTemplate), FIELD(isLastEnemy),
    FIELD(nextPoint), FIELD(TotalHelath), FIELD(hitForce), FIELD(bodyForceTime), FIELD(bodyHitted),
    FIELD(AlertAnnouncings), FIELD(getHitted), FIELD(hitTrg), FIELD(isChangingPos), FIELD(testObj),
    FIELD(changedPos), FIELD(randomPosition), FIELD(canFire), FIELD(RaycastPoint), FIELD(Muzzle), FIELD(FireSound),
    FIELD(DeadSound), FIELD(hitSounds), FIELD(AudioManager), FIELD(fireRate), FIELD(damageTopPlayer),
    FIELD(fireTimer), FIELD(OnHit), FIELD(GunObject), FIELD(destroyTime), FIELD(damagePlayerRef), FIELD(dist),
    FIELD(timeToChangePosition), FIELD(currentFireTime), FIELD(sphereRadius), FIELD(stopingDistanceWhileFiring),
    FIELD(hang),
    METHOD(CanAlert), METHOD(AlertNow), METHOD(setNormalState), METHOD(Die),
    METHOD(doIdle), METHOD(doWalkNormal), METHOD(doRun), METHOD(RunCustom), METHOD(doFire),
    METHOD(CheckFiringTime), METHOD(doWalkAlert), METHOD(doLeftStraf), METHOD(doRightStraf),
    METHOD(doReload), METHOD(doAim), METHOD(getNextPoint));

namespace {
// The limit is on the squared length, so points less than 0.001 units apart count as equal. This
// absorbs small differences between a requested destination and the one the agent reports.
bool Same(Vec3 a, Vec3 b) { return (a - b).lengthSquared() < 1e-6f; }
// Gives null both without a detector and for a detector that has no HitPoint, so callers need a
// single test.
HitPoint* DetectorZone(const vk::Ref<vk::Entity>& detector) {
    return detector ? detector->GetComponent<HitPoint>() : nullptr;
}
}  // namespace

// ---- life ----------------------------------------------------------------------------------

void ShipEnemy::OnCreate() {
    hang = GetComponentInChildren<Hang>(true);
    // A search that finds nothing leaves the field as it was, so a Muzzle or GunObject set
    // beforehand is kept.
    if (vk::Transform* m = FindTransform(transform(), "MuzzleFlash")) Muzzle = m->entity();
    if (vk::Transform* g = FindTransform(transform(), "Model 16 Assault Rifle")) GunObject = g->entity();
    if (AlertDelayed) CallLater("AlertNow", alertDelayedTime);
    // The route is a list of fixed positions, so it stays put when the waypoint objects move, for
    // example with this enemy. Empty entries are dropped and shift the indices: with the second of
    // three missing, index 1 means the third waypoint.
    CurrentWaypoints.clear();
    for (auto& w : Waypoints)
        if (w) CurrentWaypoints.push_back(w->position());
    if (HitPoint* d = DetectorZone(Detector)) d->doDetect(DetectorRange, canDetectPlayer, canAlertOther);
    if (Muzzle) Muzzle->SetActive(false);
    if (RandomTextures && !Textures.empty()) {
        // One pick serves all body meshes and is remembered, because Die gives the ragdoll the
        // same texture.
        selectedTexture = vk::Random::Range(0, int(Textures.size()));
        for (auto& mesh : bodyMeshes)
            if (mesh) mesh->material.mainTexture = Textures[std::size_t(selectedTexture)];
    }
}

void ShipEnemy::OnEnable() {
    RemoveBodyComponent = GetComponent<vk::RemoveBody>();
    // The enemy's own body remover stays off while it lives. Die later points this field at the
    // ragdoll's remover and switches that one on.
    if (removeBody && RemoveBodyComponent) RemoveBodyComponent->SetEnabled(false);
}

void ShipEnemy::Start() {
    Agent = GetComponent<vk::NavAgent>();
    Anim = GetComponent<vk::Animator>();
    if (!Anim) Anim = GetComponentInChildren<vk::Animator>();
    // The range test covers an empty route as well as a bad starting index; the agent then gets no
    // destination here.
    if (Agent && currentIndex >= 0 && currentIndex < int(CurrentWaypoints.size()))
        Agent->SetDestination(CurrentWaypoints[std::size_t(currentIndex)]);
    AudioManager = GetComponent<vk::AudioSource>();
    // Paired with RemoveTarget in getDamage, which takes the marker away at death.
    if (vk::OffScreenIndicator* ind = vk::OffScreenIndicator::Instance()) ind->AddTarget(transform(), 0);
}

// ---- alerts ----------------------------------------------------------------------------------

void ShipEnemy::CanAlert(bool value) {
    Alerted = value;
    if (Anim) {
        Anim->SetBool("Alerted", value);
        if (HitPoint* d = DetectorZone(Detector)) d->canAlertOthers = canAlertOther;
        if (Detector)
            if (auto* rb = Detector->GetComponent<vk::Rigidbody>()) rb->kinematic = false;
    }
    if (AudioManager) PlayRandom(AlertAnnouncings);
}

void ShipEnemy::AlertFrom(const char* by) {
    // Only the change from calm to alerted of a living enemy is traced. A repeated call still goes
    // on to CanAlert and may play another call-out.
    if (!Alerted && !Dead)
        vk::World::Current().Trace("enemy_alerted", vk::Value::Object({{"enemy", entity()->name}, {"by", by}}));
    CanAlert(true);
}

void ShipEnemy::setNormalState() {
    Alerted = false;
    canDetectPlayer = false;
    canAlertOther = false;
    // Detection is switched off in the zone as well as in the fields, since doDetect hands the
    // zone its own settings.
    if (HitPoint* d = DetectorZone(Detector)) d->doDetect(DetectorRange, false, false);
    AlertMotions = AlertBehaviour::CHANGE_POSITIONS;
}

// ---- damage and death ---------------------------------------------------------------------------

void ShipEnemy::getDamage(float value, vk::Transform* bodyPart, bool) {
    // Hits on a body that is already dead must not count a second kill or drop the gun again.
    if (Dead) return;
    TotalHelath -= value;
    if (TotalHelath < 0.f) {
        TotalHelath = 0.f;
        Dead = true;
        if (Muzzle) Muzzle->SetActive(false);
        if (AudioManager && DeadSound) AudioManager->PlayOnce(DeadSound);
        if (Agent && Agent->speed != 0.f) {
            Agent->speed = 0.f;
            Agent->SetVelocity({});
            Agent->isStopped = true;
        }
        bodyHitted = bodyPart;
        // The tag of the struck part alone decides whether the kill is traced and reported as a
        // head shot.
        bool head = bodyPart && bodyPart->entity()->CompareTag("Head");
        vk::World::Current().Trace("enemy_killed",
            vk::Value::Object({{"enemy", entity()->name}, {"kind", "ship"}, {"head", head}}));
        // Die may already ask for this object's removal, yet the lines below still use it, so they
        // depend on Destroy not taking effect at once.
        Die(false);
        KillNotice::Report(head);
        bodyForceTime = vk::Time::time + 0.15f;
        if (GunObject) {
            // Taken out of the hierarchy so that the gun is not removed together with the body; it
            // has its own timer of destroyTime seconds.
            GunObject->transform()->SetParent(nullptr, true);
            vk::Object::Destroy(GunObject.get(), destroyTime);
            auto* rb = GunObject->GetComponent<vk::Rigidbody>();
            if (!rb) rb = GunObject->AddComponent<vk::Rigidbody>();
            if (!GunObject->GetComponent<vk::MeshCollider>()) GunObject->AddComponent<vk::MeshCollider>();
            // The push goes along the world's forward axis, whichever way the enemy faces.
            rb->AddForce(Vec3::forward() * hitForce, vk::ForceKind::Impulse);
        }
        // Needed when Die made no ragdoll: it then returns before its own Destroy, and the body
        // lies here for destroyTime seconds.
        vk::Object::Destroy(entity(), destroyTime);
        if (vk::OffScreenIndicator* ind = vk::OffScreenIndicator::Instance()) ind->RemoveTarget(transform());
    }
    // While a reaction plays, Update keeps OnHit set, so further hits cost health without
    // restarting the animation or the cry.
    if (!OnHit) {
        if (Anim) {
            // Clears the previous trigger so that two reactions are not left waiting when hits
            // come close together. Zero means that none has been set yet.
            if (hitTrg > 0) Anim->ResetTrigger("Hit_" + std::to_string(hitTrg));
            // The upper bound is excluded, so this gives 1, 2 or 3.
            hitTrg = vk::Random::Range(1, 4);
            Anim->SetTrigger("Hit_" + std::to_string(hitTrg));
        } else {
            hitTrg = vk::Random::Range(1, 4);
        }
        if (AudioManager) PlayRandom(hitSounds);
    }
    // A hit that kills a calm enemy also gets here, but Dead is set by then and keeps the alert
    // out of the trace.
    if (!Alerted) AlertFrom("hit");
}

void ShipEnemy::Die(bool) {
    if (hang) hang->isDie = true;
    // Switched off along with the enemy, so that a corpse does not go on detecting.
    if (Detector) Detector->SetActive(false);
    if (circle) circle->SetActive(false);
    if (LevelHandler* level = vk::FindFirst<LevelHandler>()) {
        // Every ship kill counts for the cash reward as a soldier's kill does.
        level->levelKilledEnemies += 1;
        level->UpdateEnemyKillCount();
    }
    if (Anim) {
        Anim->StopPlayback();
        Anim->Play("Death");
    }
    // Die does not set Dead itself, so for a direct call this is what stops Update.
    SetEnabled(false);
    if (DeadSound) vk::KitAudio::PlayClipAt(DeadSound, transform()->position(), 1.f);
    if (!deadReplacement) return;
    vk::Entity* copy = vk::Spawn(deadReplacement.get(), transform()->position(), transform()->rotation());
    if (!copy) return;
    if (RandomTextures && !Textures.empty() && selectedTexture < int(Textures.size()))
        if (auto* rs = copy->GetComponentInChildren<RagdolSettings>(true))
            if (rs->bodyMesh) rs->bodyMesh->material.mainTexture = Textures[std::size_t(selectedTexture)];
    dead = copy->transform();
    RemoveBodyComponent = copy->GetComponent<vk::RemoveBody>();
    // Starts the ragdoll in the enemy's current pose instead of the template's.
    CopyTransformsRecurse(transform(), dead.get());
    if (RemoveBodyComponent) {
        // With removeBody the ragdoll's remover runs with destroyTime as its stay time; without it
        // the remover is held off.
        if (removeBody) {
            RemoveBodyComponent->bodyStayTime = destroyTime;
            RemoveBodyComponent->SetEnabled(true);
        } else {
            RemoveBodyComponent->SetEnabled(false);
        }
    }
    vk::Transform* parent = transform()->parent();
    // With notParent set, the parent object goes too, along with everything else under it. Without
    // a parent only the enemy itself is removed.
    vk::Object::Destroy(notParent && parent ? parent->entity() : entity());
}

// ---- every frame -----------------------------------------------------------------------------------

void ShipEnemy::Update() {
    if (Dead) return;
    if (Anim) {
        vk::AnimStateInfo s = Anim->CurrentState(0);
        // The first two reactions count as soon as their state is current, the third only once its
        // time has moved past zero.
        if (s.Is("Hit_1") || s.Is("Hit_2") || (s.Is("Hit_3") && s.normalizedTime > 0.f)) {
            OnHit = true;
            // The speed test makes this run once per reaction. The zero speed left behind also
            // makes the next walk or run operation release the agent again.
            if (Agent && Agent->speed != 0.f) {
                Agent->SetVelocity({});
                Agent->acceleration = 80.f;
                Agent->speed = 0.f;
                Agent->isStopped = true;
            }
            // Leaving here holds back both shooting and movement, and fireTimer stands still until
            // the reaction ends.
            return;
        }
    }
    OnHit = false;
    // Uses the canFire left by the previous frame's operation, as Walker and Stander run after it.
    if (canFire) Shoot();
    else if (Muzzle && Muzzle->activeSelf()) Muzzle->SetActive(false);
    // Every other Movement value, IDLE and OTHER alike, is handled as standing.
    if (BasicBehavior == Movement::WALKER) Walker();
    else Stander();
}

void ShipEnemy::Shoot() {
    fireTimer += vk::Time::deltaTime;
    // With a fireRate of 0.2 and frames of 0.03 s, the seventh frame reaches 0.21 and fires. The
    // timer restarts from 0, so the extra 0.01 is dropped. A frame that is still waiting hides the
    // flash shown by the last shot.
    if (fireTimer < fireRate) {
        if (Muzzle && Muzzle->activeSelf()) Muzzle->SetActive(false);
        return;
    }
    fireTimer = 0.f;
    if (Muzzle) Muzzle->SetActive(true);
    if (!PlayerTaregt)
        if (vk::Entity* p = vk::Entity::FindByTag("Player")) PlayerTaregt = p->transform();
    if (RaycastPoint && PlayerTaregt) {
        Vec3 from = RaycastPoint->transform()->position();
        Vec3 muzzle = Muzzle ? Muzzle->transform()->position() : from;
        // Aim at the chest: the player's pivot stands on the deck.
        Vec3 dir = PlayerTaregt->position() + Vec3{0, 1.2f, 0} - muzzle;
        // Triggers are ignored so that detector volumes do not stop the shot.
        bool struck = vk::Physics::Raycast(from, dir, Hit, 200.f, vk::Physics::AllLayers, vk::TriggerQuery::Ignore);
        if (struck && Hit.collider && Hit.collider->CompareTag("Player")) {
            if (!damagePlayerRef) {
                damagePlayerRef = Hit.collider->GetComponentInParent<vk::FPSPlayer>();
            } else {
                damagePlayerRef->ApplyDamage(damageTopPlayer, transform(), false);  // names the source for the HUD
            }
        } else if (struck && AlertMotions != AlertBehaviour::FOLLOWER) {
            AlertMotions = AlertBehaviour::FOLLOWER;
        }
    }
    if (AudioManager && FireSound) AudioManager->PlayOnce(FireSound);
}

float ShipEnemy::PathDistance(Vec3 straightTo) const {
    // Zero reads as within range, so a follower without an agent fires from where it stands.
    if (!Agent) return 0.f;
    float d = Agent->remainingDistance();
    // Until a usable path length exists, the straight line stands in for it. With the player 3
    // units away and a FireDistance of 5, an infinite length would send the enemy running, while 3
    // lets it fire.
    if (Agent->pathPending() || std::isinf(d)) return (straightTo - transform()->position()).length();
    return d;
}

void ShipEnemy::Walker() {
    // Time counts here while the agent is bound for the current waypoint, walking included, and a
    // second time below once it has arrived. With a StayTime of 3 and a walk of 1 s, the stand
    // lasts about 1 s, as 1 + 2 x 1 = 3.
    if (Agent && nextPoint >= 0 && nextPoint < int(CurrentWaypoints.size()) &&
        Same(Agent->destination(), CurrentWaypoints[std::size_t(nextPoint)]))
        moveTime += vk::Time::smoothDeltaTime;
    if (Alerted) {
        if (!PlayerTaregt)
            if (vk::Entity* p = vk::Entity::FindByTag("Player")) PlayerTaregt = p->transform();
        if (AlertMotions == AlertBehaviour::FOLLOWER) {
            // While a change of position is under way the destination must stay on changedPos, so
            // the player's position is not written over it.
            if (PlayerTaregt && !isChangingPos && Agent) Agent->SetDestination(PlayerTaregt->position());
            Vec3 to = isChangingPos ? changedPos : (PlayerTaregt ? PlayerTaregt->position() : transform()->position());
            float d = PathDistance(to);
            dist = d;
            if (d >= FireDistance) doRun();
            else if (isChangingPos) RunCustom();
            else {
                doFire();
                TurnTowardPlayer();
            }
            // Followers leave here, so the waypoint timer below does not send them back to the
            // route.
            return;
        }
        // The other alert modes run to their waypoint and fire once within 0.2 units of it; the
        // timer below then moves them on.
        if (Agent && Agent->remainingDistance() > 0.2f) {
            doRun();
            return;
        }
        doFire();
        TurnTowardPlayer();
    } else {
        if (Agent && Agent->remainingDistance() > 0.2f) {
            doWalkNormal();
            return;
        }
        doIdle();
    }
    moveTime += vk::Time::smoothDeltaTime;
    if (moveTime >= StayTime) {
        moveTime = 0.f;
        StartRoutine("getNextPoint", getNextPoint());
    }
}

void ShipEnemy::Stander() {
    if (AlertMotions != AlertBehaviour::FOLLOWER) return;
    if (!Alerted) {
        doIdle();
        return;
    }
    if (!PlayerTaregt) {
        if (vk::Entity* p = vk::Entity::FindByTag("Player")) PlayerTaregt = p->transform();
        return;
    }
    // A new path is requested only when the player has moved, not on every frame.
    if (Agent && !Same(Agent->destination(), PlayerTaregt->position())) Agent->SetDestination(PlayerTaregt->position());
    if (Agent && Agent->remainingDistance() >= FireDistance) {
        doRun();
        return;
    }
    doFire();
    currentFireTime = vk::Time::time;
    TurnTowardPlayer();
}

void ShipEnemy::TurnTowardPlayer() {
    if (!PlayerTaregt) return;
    Vec3 d = PlayerTaregt->position() - transform()->position();
    // Dropping the height difference keeps the body upright when the player stands higher or
    // lower.
    d.y = 0.f;
    // Directly above or below the player there is no heading to turn to.
    if (d.lengthSquared() < 1e-8f) return;
    vk::Quat want = vk::Quat::LookAlong(d);
    // Turns by a share of the remaining angle: a speedOfLook of 6 and a 0.02 s frame give 0.12 of
    // it, so the turn slows as it closes in.
    transform()->SetRotation(vk::Quat::Slerp(transform()->rotation(), want, vk::Time::smoothDeltaTime * speedOfLook));
}

vk::Routine ShipEnemy::getNextPoint() {
    if (CurrentWaypoints.empty()) co_return;
    int index;
    if (randomizePoints) {
        index = vk::Random::Range(0, int(CurrentWaypoints.size()));
        // Drawing this index ends the routine without a new destination. Walker has already zeroed
        // moveTime, so another draw follows after a further wait.
        if (index == currentIndex) co_return;
    } else {
        // Wraps round at the end: with three points, index 2 is followed by 0.
        currentIndex = currentIndex + 1 >= int(CurrentWaypoints.size()) ? 0 : currentIndex + 1;
        index = currentIndex;
    }
    // Walker compares the agent's destination with this point to decide whether the wait is
    // counting.
    nextPoint = index;
    if (Agent) Agent->SetDestination(CurrentWaypoints[std::size_t(nextPoint)]);
    if (Alerted && AudioManager) PlayRandom(AlertAnnouncings);
}

// ---- movement operations --------------------------------------------------------------------------

void ShipEnemy::Blend(float target) {
    if (!Anim) return;
    float now = Anim->GetFloat("State_ID");
    // Moves gradually toward the target: from 2 to 3 at a speedOfChangeState of 0.5 takes about 2
    // s of repeated calls.
    if (now != target) Anim->SetFloat("State_ID", vk::math::StepTowards(now, target, vk::Time::smoothDeltaTime * speedOfChangeState));
}

void ShipEnemy::StopAgent() {
    // The agent's speed also marks which operation was applied last. Here 0 means already stopped;
    // doRun after a stop sees 0 instead of runSpeed and sets isStopped back to false.
    if (Agent && Agent->speed != 0.f) {
        Agent->speed = 0.f;
        Agent->acceleration = 80.f;
        Agent->SetVelocity({});
        Agent->isStopped = true;
    }
}

void ShipEnemy::doIdle() {
    StopAgent();
    Blend(float(idleID));
    canFire = false;
}

void ShipEnemy::doWalkNormal() {
    if (Agent && Agent->speed != walkSpeed) {
        Agent->speed = walkSpeed;
        Agent->acceleration = 20.f;
        Agent->isStopped = false;
    }
    Blend(2.f);
    canFire = false;
}

void ShipEnemy::doRun() {
    if (Agent && Agent->speed != runSpeed) {
        Agent->speed = runSpeed;
        Agent->acceleration = 20.f;
        Agent->isStopped = false;
    }
    Blend(2.f);
    // Running clears the firing time, so a follower that stops again has the full
    // timeToChangePosition ahead of it.
    currentFireTime = 0.f;
    canFire = false;
}

void ShipEnemy::RunCustom() {
    if (Agent && Agent->speed != runSpeed) {
        Agent->speed = runSpeed;
        Agent->acceleration = 10.f;
        Agent->isStopped = false;
    }
    Blend(2.f);
    canFire = false;
    // Close enough to the new place: doFire sets canFire again after it was cleared above, and
    // dropping the flag lets Walker aim the agent at the player once more.
    if (Agent && Agent->remainingDistance() < stopingDistanceWhileFiring) {
        doFire();
        isChangingPos = false;
    }
}

void ShipEnemy::doFire() {
    StopAgent();
    // Any other mode keeps its current blend and still fires.
    if (AlertMotions == AlertBehaviour::FOLLOWER || AlertMotions == AlertBehaviour::CHANGE_POSITIONS) Blend(3.f);
    else if (AlertMotions == AlertBehaviour::CROUCHER) Blend(4.f);
    canFire = true;
    CheckFiringTime();
}

void ShipEnemy::CheckFiringTime() {
    currentFireTime += vk::Time::smoothDeltaTime;
    // With the default of 5, a follower picks a new place after a little more than 5 s of firing.
    // The flag then makes Walker carry out the move before it fires again.
    if (currentFireTime > timeToChangePosition) {
        currentFireTime = 0.f;
        if (Agent) Agent->SetDestination(GetPosition());
        isChangingPos = true;
    }
}

Vec3 ShipEnemy::GetPosition() {
    // The mesh search may shift the random point by up to sphereRadius again, so with 5 the result
    // can lie up to 10 units away.
    randomPosition = transform()->position() + vk::Random::PointInSphere() * sphereRadius;
    vk::NavHit hit;
    // No mesh point within reach: stay where the enemy stands.
    changedPos = vk::NavMesh::SamplePosition(randomPosition, hit, sphereRadius) ? hit.position : transform()->position();
    return changedPos;
}

// ---- helpers --------------------------------------------------------------------------------------

void ShipEnemy::PlayRandom(const std::vector<std::shared_ptr<vk::AudioClip>>& clips) {
    if (clips.empty() || !AudioManager) return;
    auto& clip = clips[std::size_t(vk::Random::Range(0, int(clips.size())))];
    // An empty slot in the list may be drawn, and then nothing is played.
    if (clip) AudioManager->PlayOnce(clip);
}

vk::Transform* ShipEnemy::FindTransform(vk::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    if (parent->entity()->name == name) return parent;
    for (int i = 0; i < parent->childCount(); ++i)
        if (vk::Transform* t = FindTransform(parent->GetChild(i), name)) return t;
    return nullptr;
}

void ShipEnemy::CopyTransformsRecurse(vk::Transform* src, vk::Transform* dst) {
    if (!src || !dst) return;
    // The parent is placed before its children, because moving it carries them along; their own
    // poses are then set on top.
    dst->SetPosition(src->position());
    dst->SetRotation(src->rotation());
    for (int i = 0; i < dst->childCount(); ++i) {
        vk::Transform* c = dst->GetChild(i);
        for (int j = 0; j < src->childCount(); ++j)
            if (src->GetChild(j)->entity()->name == c->entity()->name) {
                CopyTransformsRecurse(src->GetChild(j), c);
                break;
            }
    }
}
