/*
 * Drives an enemy through routines: Start caches the components, then picks the rope descent or
 * the ground state machine, and a landed commando passes from the first to the second. On the
 * ground the soldier routes to cover, waits for arrival, then alternates firing and reloading,
 * with Fire counting shots and clips to choose the next state. Fire leaves the collider it struck
 * in hitCollider, and MuzzleFlash reads it later to deal the damage. OnHit works outside that
 * loop: it takes off health and calls Die, which stops the routines and reports the death.
 */
#include "enemies/AIController.h"

#include "core/GameController.h"
#include "core/KillNotice.h"
#include "core/LevelHandler.h"
#include "core/SoundController.h"
#include "enemies/WavesManager.h"
#include "enemies/WavesPoint.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace Vornek {

using vk::Vec3;

// The members are registered by name, so a rename in the class has to be repeated here. The ray,
// its hit and the private aiming state are not in the list.
VORNEK_REFLECT(AIController,
    FIELD(enemyType), FIELD(state), FIELD(agent), FIELD(agentStoppingDistance), FIELD(audioSource), FIELD(anim),
    FIELD(coverPoint), FIELD(stoppingDistance), FIELD(bulletTracer), FIELD(spawnPoint), FIELD(fireRate),
    FIELD(fireRatevalue), FIELD(bulletRange), FIELD(ammoSize), FIELD(clipSize), FIELD(damage), FIELD(muzzleFlash),
    FIELD(currentClip), FIELD(currentAmmo), FIELD(reloadTime), FIELD(fireSound), FIELD(hitLayerMask),
    FIELD(hitCollider), FIELD(direction), FIELD(lookRotation), FIELD(life), FIELD(isAlert), FIELD(alertRayPoint),
    FIELD(forceDirection), FIELD(hitMask), FIELD(fallingSpeed), FIELD(commandoState), FIELD(wavesManager),
    FIELD(rocketTemplate), FIELD(rocketAimSeconds), FIELD(rocketAimMark), FIELD(openFireSeconds, AtLeast(0)), METHOD(LaunchRocket),
    METHOD(Initial), METHOD(SoldierType), METHOD(CommandoType), METHOD(Fire), METHOD(FireBullet), METHOD(RayCastAlert),
    METHOD(Alert), METHOD(RunAnimation), METHOD(ShootAnimation), METHOD(ReloadAnimation), METHOD(HitAnimation),
    METHOD(IdleAnimation), METHOD(OnGroundAnimation), METHOD(SetType), METHOD(FSM), METHOD(Commando),
    METHOD(MuzzleFlash));

namespace {
GameController* Controller() { return GameController::Instance(); }
}  // namespace

// ---- start -----------------------------------------------------------------------------------

void AIController::Start() {
    // This runs before any routine starts, because the first steps already use the agent and the
    // animator.
    Initial();
    switch (enemyType) {
    case Type::Commando: StartRoutine("Commando", Commando()); break;
    case Type::Soldier: SoldierType(); break;
    case Type::SkyDiver: break;  // inert until another script starts it
    }
}

// A component that is not found leaves its reference empty, and the later code tests each one
// before use. The tracer is taken from the muzzle's first child, replacing whatever was set
// before.
void AIController::Initial() {
    agent = GetComponent<vk::NavAgent>();
    anim = GetComponent<vk::Animator>();
    audioSource = GetComponent<vk::AudioSource>();
    agentStoppingDistance = agent ? agent->stoppingDistance : 0.f;
    bulletTracer.reset();
    if (spawnPoint && spawnPoint->childCount() > 0) bulletTracer = spawnPoint->GetChild(0)->entity();
    if (audioSource)
        if (SoundController* s = SoundController::Instance()) audioSource->volume = s->soundVolume;
}

void AIController::SoldierType() {
    // With NONE no routine is started, so changing the state afterwards has no effect until this
    // is called again.
    if (state != State::NONE) StartRoutine("FSM", FSM());
}

void AIController::CommandoType() { StartRoutine("Commando", Commando()); }

// ---- the state machine --------------------------------------------------------------------------

vk::Routine AIController::FSM() {
    for (;;) {
        // Step may wait for seconds, and the loop waits with it, so two states never overlap. The
        // frame wait after it keeps steps that finish at once, such as RUN, from spinning within a
        // single frame.
        co_await Step();
        co_await vk::NextFrame();
        if (life.isDead) co_return;
    }
}

vk::Routine AIController::Step() {
    if (life.isDead) co_return;
    switch (state) {
    case State::IDLE:
        // This second also paces route retries, since RUN comes back here when its path is not
        // complete.
        co_await vk::Seconds(1.f);
        if (agent) {
            // The agent must be switched on and released before it gets a destination: the
            // previous arrival left it stopped.
            agent->SetEnabled(true);
            agent->isStopped = false;
        }
        // The spot stays taken while this soldier lives (freed at its death): freed here, the
        // wave manager would hand it to the next soldier while this one still runs to it.
        if (coverPoint) coverPoint->isUsed = true;
        if (agent && coverPoint) agent->SetDestination(coverPoint->transform()->position());
        RunAnimation();
        state = State::RUN;
        break;
    case State::RUN:
        // With a stopping distance of 0.5 on the agent and the default margin of 1, arrival means
        // less than 1.5 units left. While there is no path, neither branch matches and the soldier
        // stays in RUN.
        if (agent && agent->hasPath() && agent->pathStatus() == vk::NavPathStatus::PathComplete && agent->enabled() &&
            agent->remainingDistance() < agentStoppingDistance + stoppingDistance) {
            agent->isStopped = true;
            // A soldier that comes with a full clip may open fire at once (see openFireSeconds).
            state = openFireSeconds > 0.f && currentClip == 0 && currentAmmo == 0 && !openedFire_ ? State::FIRE
                                                                                              : State::RELOAD;
            vk::World::Current().Trace("enemy_in_position",
                                       vk::Value::Object({{"name", entity()->name},
                                                          {"spot", coverPoint ? coverPoint->entity()->name : std::string()}}));
        } else if (agent && agent->enabled() && agent->hasPath() &&
                   agent->pathStatus() != vk::NavPathStatus::PathComplete) {
            state = State::IDLE;  // asks for the route again a second later
        }
        break;
    case State::FIRE: {
        GameController* gc = Controller();
        if (!openedFire_ && openFireSeconds > 0.f) {
            // The first clip from the spot: turn on the player and take aim, then fire.
            openedFire_ = true;
            ShootAnimation();
            const float until = vk::Time::time + openFireSeconds;
            // The head is read again every frame, so the aim follows a moving player. With
            // openFireSeconds at 0.8 and a start at 10.0, the turn lasts until 10.8.
            while (vk::Time::time < until && !life.isDead) {
                LookAtTarget(gc && gc->playerHead ? gc->playerHead.get() : nullptr);
                co_await vk::NextFrame();
            }
            // The state is still FIRE and openedFire_ is now set, so the next step goes straight
            // to the range test.
            break;
        }
        // Beyond bulletRange the soldier stays in FIRE but neither shoots nor turns, because the
        // turning is done inside Fire.
        if (gc && gc->fpsPlayer &&
            Vec3::Distance(transform()->position(), gc->fpsPlayer->transform()->position()) < bulletRange)
            Fire();
        break;
    }
    case State::RELOAD:
        ReloadAnimation();
        co_await vk::Seconds(reloadTime);
        IdleAnimation();
        co_await vk::Seconds(2.f);
        // The reload flag stays set through both waits above; this call clears it. The state
        // changes before the last half second, but the first shot still waits for it because FSM
        // awaits the whole step.
        ShootAnimation();
        state = State::FIRE;
        co_await vk::Seconds(0.5f);
        break;
    case State::NONE:
        break;
    }
}

// ---- shooting ----------------------------------------------------------------------------------

void AIController::Fire() {
    // Nothing is spent when the ray finds no target: the test simply repeats next frame. After a
    // shot at 12.0 with fireRate 1, the next may go only after 13.0.
    if (vk::Time::time > fireRatevalue && spawnPoint) {
        ray = vk::Ray(spawnPoint->position(), spawnPoint->forward());
        // RocketAimed must stay last in this condition: it starts the aim clock and shows the
        // mark, which should happen only once the ray has met something.
        if (vk::Physics::Raycast(ray, hit, bulletRange, hitLayerMask, vk::TriggerQuery::Ignore) && hit.collider &&
            RocketAimed()) {
            ShootAnimation();
            if (fireSound && audioSource) audioSource->PlayOnce(fireSound);
            // Kept apart from hit, which RayCastAlert and the next shot overwrite before the
            // delayed damage is dealt.
            hitCollider = hit.collider;
            if (vk::World::Current().Tracing())
                vk::World::Current().Trace("enemy_fired",
                                           vk::Value::Object({{"name", entity()->name},
                                                              {"at_player", hit.collider->CompareTag("Player")},
                                                              {"hit", hit.collider->entity()->name}}));
            // A rocket shot skips MuzzleFlash, so the damage field is not applied for it here.
            if (rocketTemplate) LaunchRocket();
            else FireBullet();
            currentAmmo += 1;
            fireRatevalue = vk::Time::time + fireRate;
            // With ammoSize 3 and clipSize 3, the third shot ends a clip. Clips one and two lead
            // to RELOAD, the third to IDLE. currentClip is not reset, so from then on each clip
            // ends in a new run.
            if (currentAmmo >= ammoSize) {
                isAlert = false;
                currentClip += 1;
                currentAmmo = 0;
                state = currentClip < clipSize ? State::RELOAD : State::IDLE;
            }
        }
    }
    // Turning comes after the shot and also runs between shots, so each shot leaves along the aim
    // of an earlier frame.
    GameController* gc = Controller();
    LookAtTarget(gc ? gc->playerHead.get() : nullptr);
}

void AIController::LookAtTarget(vk::Transform* _target) {
    if (!_target) return;
    lookRotation = (_target->position() - transform()->position()).normalized();
    direction = vk::Quat::LookAlong(lookRotation);
    if (spawnPoint) spawnPoint->LookAt(_target->position());
    // The muzzle snaps to the target while the body eases round: at 60 frames a second it covers
    // about a third of the remaining angle each frame.
    transform()->SetRotation(vk::Quat::Slerp(transform()->rotation(), direction, 20.f * vk::Time::deltaTime));
}

void AIController::FireBullet() { StartRoutine("MuzzleFlash", MuzzleFlash()); }

bool AIController::RocketAimed() {
    if (!rocketTemplate) return true;
    if (rocketAimSince_ < 0.f) {
        rocketAimSince_ = vk::Time::time;
        if (rocketAimMark) rocketAimMark->SetActive(true);
    }
    if (vk::Time::time - rocketAimSince_ < rocketAimSeconds) return false;
    rocketAimSince_ = -1.f;
    if (rocketAimMark) rocketAimMark->SetActive(false);
    return true;
}

void AIController::LaunchRocket() {
    if (!rocketTemplate || !spawnPoint) return;
    // Clear of the soldier's own hit zones, or it would meet them first.
    constexpr float clearance = 0.9f;
    vk::Vec3 at = spawnPoint->position() + spawnPoint->forward() * clearance;
    if (vk::Entity* rocket = vk::Spawn(rocketTemplate.get(), at, spawnPoint->rotation()))
        vk::World::Current().Trace("rocket_fired", vk::Value::Object({{"by", entity()->name}, {"name", rocket->name}}));
}

vk::Routine AIController::MuzzleFlash() {
    if (muzzleFlash) muzzleFlash->SetActive(true);
    if (bulletTracer) bulletTracer->SetActive(true);
    // The hit was decided when the shot was fired, so stepping aside during this wait does not
    // avoid it. The soldier's death does, as Die stops this routine. A fireRate above 0.3 keeps
    // hitCollider from being replaced by a later shot meanwhile.
    co_await vk::Seconds(0.3f);
    // This soldier as the attacker names the source of the hit (the kit only reports it).
    if (hitCollider && hitCollider->CompareTag("Player"))
        if (auto* player = hitCollider->GetComponent<vk::FPSPlayer>()) player->ApplyDamage(damage, transform(), false);
    if (muzzleFlash) muzzleFlash->SetActive(false);
    if (bulletTracer) bulletTracer->SetActive(false);
}

void AIController::RayCastAlert() {
    GameController* gc = Controller();
    if (alertRayPoint && gc && gc->playerHead) alertRayPoint->LookAt(gc->playerHead->position());
    if (!alertRayPoint) return;
    ray = vk::Ray(alertRayPoint->position(), alertRayPoint->forward());
    // The ray covers all layers and the nearest collider must be the player, so anything in
    // between blocks the sight. This only raises isAlert; Fire lowers it at the end of a clip.
    if (vk::Physics::Raycast(ray, hit, bulletRange, vk::Physics::AllLayers) && hit.collider &&
        hit.collider->CompareTag("Player"))
        isAlert = true;
}

// ---- hits and death -------------------------------------------------------------------------------

void AIController::OnHit(float dmg, BodyParts hitPart) {
    GameController* gc = Controller();
    if (hitPart == BodyParts::Head) {
        // The damage passed in is ignored for the head. With health 100 and currentHealth 100 the
        // soldier dies, but one given currentHealth 150 would be left with 50.
        life.currentHealth -= life.health;
        if (gc && gc->currentLevel) gc->currentLevel->headShotKilled += 1;
    } else {
        life.currentHealth -= dmg;
    }
    if (!isAlert) isAlert = true;
    HitAnimation();
    // The object lives on until the end of the frame, so a second hit in that frame can still
    // arrive; the isDead test keeps the death from being reported twice.
    if (life.currentHealth <= 0.f && !life.isDead) {
        Die();
        KillNotice::Report(hitPart == BodyParts::Head);
    }
}

void AIController::Die() {
    life.isDead = true;
    GameController* gc = Controller();
    if (life.ragdoll) {
        vk::Entity* body = vk::Spawn(life.ragdoll.get(), transform()->position(), transform()->rotation());
        if (body) {
            Vec3 f = gc && gc->playerHead ? gc->playerHead->forward() : transform()->forward() * -1.f;
            // The upward part is fixed, whatever the player's pitch. Looking along z with the
            // default force of 5, each rigid body gets 525 up and 750 forward.
            forceDirection = {f.x, 0.7f, f.z};
            for (vk::Rigidbody* rb : body->GetComponentsInChildren<vk::Rigidbody>())
                rb->AddForce(forceDirection * 150.f * life.force, vk::ForceKind::Force);
            vk::Object::Destroy(body, 8.f);
        }
    }
    if (coverPoint) coverPoint->isUsed = false;
    if (SoundController* s = SoundController::Instance()) s->PlaySound(SoundController::SoundType::RandomFire);
    // The soldier goes at once: its routines end here, the object at the end of the frame
    // (before that, the wave manager no longer counts it among the living).
    StopAllRoutines();
    vk::Object::Destroy(entity());
    vk::World::Current().Trace("enemy_killed", vk::Value::Object({{"name", entity()->name}}));
    // The level's count goes up before the wave manager is told, so anything it does in response
    // sees this kill included.
    if (gc && gc->currentLevel) gc->currentLevel->levelKilledEnemies += 1;
    if (wavesManager) wavesManager->OnEnemyDead();
}

// ---- the rope descent ---------------------------------------------------------------------------

vk::Routine AIController::Commando() {
    for (;;) {
        co_await CommandoStep();
        if (commandoState == CommandoState::End) co_return;
        co_await vk::NextFrame();
    }
}

vk::Routine AIController::CommandoStep() {
    switch (commandoState) {
    case CommandoState::Start:
        // An active agent would steer the transform itself and work against the descent.
        if (agent) agent->SetEnabled(false);
        if (anim) anim->SetLayerWeight(ropeLayer, 1.f);
        OnGroundAnimation(false);
        SetType(int(enemyType));
        commandoState = CommandoState::Fall;
        break;
    case CommandoState::Fall: {
        vk::Transform* t = transform();
        // Scaling by the frame time keeps the speed even: at 3 units per second, a 0.02 second
        // frame lowers the soldier by 0.06. The descent goes on until the ray finds a hitMask
        // layer within half a unit.
        t->SetPosition(t->position() - t->up() * (fallingSpeed * vk::Time::deltaTime));
        if (vk::Physics::Raycast(t->position(), -t->up(), 0.5f, hitMask, vk::TriggerQuery::Ignore))
            commandoState = CommandoState::Land;
        break;
    }
    case CommandoState::Land:
        OnGroundAnimation(true);
        if (agent) agent->SetEnabled(true);
        co_await vk::Seconds(0.2f);
        if (anim) anim->SetLayerWeight(ropeLayer, 0.f);
        enemyType = Type::Soldier;
        SetType(0);
        // The ground machine starts only if state is not NONE, so a commando needs a starting
        // state set to go on fighting after landing. The agent is already enabled by then.
        SoldierType();
        commandoState = CommandoState::End;
        break;
    case CommandoState::End:
        break;
    }
}

// ---- animation ------------------------------------------------------------------------------------

void AIController::RunAnimation() {
    // Run, Shoot and Reload exclude one another: each of the three setters raises its own flag and
    // clears the other two, and returns early if its flag is already up.
    if (!anim || anim->GetBool(_run)) return;
    anim->SetBool(_run, true);
    anim->SetBool(_shoot, false);
    anim->SetBool(_reload, false);
}

void AIController::ShootAnimation() {
    if (!anim || anim->GetBool(_shoot)) return;
    anim->SetBool(_run, false);
    anim->SetBool(_shoot, true);
    anim->SetBool(_reload, false);
}

void AIController::ReloadAnimation() {
    if (!anim || anim->GetBool(_reload)) return;
    anim->SetBool(_run, false);
    anim->SetBool(_shoot, false);
    anim->SetBool(_reload, true);
}

void AIController::IdleAnimation() {
    if (anim && anim->GetBool(_run)) anim->SetBool(_run, false);
}

void AIController::HitAnimation() {
    // A trigger leaves the run, shoot and reload flags alone, so the current action carries on
    // after the flinch.
    if (anim) anim->SetTrigger(_hit);
}

void AIController::OnGroundAnimation(bool isTrue) {
    if (anim) anim->SetBool(_ground, isTrue);
}

void AIController::SetType(int index) {
    if (anim) anim->SetFloat(_type, float(index));
}

}  // namespace Vornek
