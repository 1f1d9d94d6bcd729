/*
 * Takes the player from a dive through swimming or walking to a climb out or a death. DoJump
 * reveals the steering controls, ActiveRootMotion switches to swimming with the animation moving
 * the body, and DeactiveRootMotion gives movement back to the NavAgent. Update smooths the stick
 * input, turns the body by the touch pad and then runs the swim or walk branch chosen by behaviour
 * and isWalk. Trigger contacts decide the outcome, and ended_ holds that decision while the
 * delayed report to the GameController is pending.
 */
#include "modes/SwimingContol.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/render/SmoothFollow.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"
#include "services/AdsManager.h"

using vk::Time;
using vk::Vec3;

VORNEK_REFLECT(SwimingContol,
    FIELD(behaviour), FIELD(anim), FIELD(agent), FIELD(joyStick), FIELD(touchPad), FIELD(destPoint), FIELD(destPoint2),
    FIELD(camera), FIELD(canvas), FIELD(isJump), FIELD(cameraHieght), FIELD(isWalk), FIELD(jumpButton),
    FIELD(rainObject), FIELD(gc), FIELD(playerPosition), FIELD(TargetPoints), FIELD(levelStartPopup),
    FIELD(jumpInWater), FIELD(swim), FIELD(pausePanel), FIELD(xPlayerValue), FIELD(yPlayerValue),
    FIELD(xplayerTouchValue), FIELD(x), FIELD(y), FIELD(waterSplash), FIELD(splashPoint), FIELD(isClimb),
    FIELD(climbtoPoint), FIELD(ExplosionEffect), FIELD(angleX), FIELD(angleZ), FIELD(angleY), FIELD(tempSpeed),
    METHOD(ShowLevelStartPopup), METHOD(HideLevelStartPopup), METHOD(DoJump), METHOD(ActiveRootMotion),
    METHOD(DeactiveRootMotion), METHOD(PlaySwimSound), METHOD(ActiveWalkControl), METHOD(OnPauseButtonClick),
    METHOD(GameCompletePopUp), METHOD(GameFailed));

namespace {
void Show(const vk::Ref<vk::Entity>& e, bool on) {
    if (e) e->SetActive(on);
}
void PadImage(const vk::Ref<vk::TouchPad>& pad, bool on) {
    if (pad)
        if (auto* image = pad->GetComponent<vk::Image>()) image->SetEnabled(on);
}
}  // namespace

float SwimingContol::WalkSpeed(float y) {
    if (y > 0.f) return y > 0.2f ? y + 2.f : y;
    return y < -0.2f ? y + 3.f : 0.f;
}

GameController* SwimingContol::Controller() {
    if (!gc) gc = GameController::Instance();
    return gc.get();
}

// The controller learns of the result only seconds after the trigger, so the local flag covers
// that gap. The controller's own flag covers missions ended elsewhere.
bool SwimingContol::Ended() {
    GameController* c = Controller();
    return ended_ || (c && c->missionEnded());
}

// ---- start and the pop-up ---------------------------------------------------------------------

void SwimingContol::Start() {
    // Stick and pad image stay hidden until DoJump shows them.
    if (joyStick) joyStick->entity()->SetActive(false);
    PadImage(touchPad, false);
    CallLater("ShowLevelStartPopup", 3.f);
}

void SwimingContol::ShowLevelStartPopup() { Show(levelStartPopup, true); }

void SwimingContol::HideLevelStartPopup() {
    Show(levelStartPopup, false);
    Show(jumpButton, true);
}

void SwimingContol::OnPauseButtonClick() {
    if (AdsManager::Instance) AdsManager::Instance->OnGamePause();
    Show(pausePanel, true);
    Time::timeScale = 0.f;
}

// ---- the dive (the dive animation's events call these) ----------------------------------------------

void SwimingContol::DoJump() {
    if (anim) anim->SetTrigger("Jumptodive");
    if (joyStick) joyStick->entity()->SetActive(true);
    PadImage(touchPad, true);
}

void SwimingContol::ActiveRootMotion() {
    // The agent is switched off so that it does not compete with root motion for the position.
    // DeactiveRootMotion reverses both settings.
    if (agent) agent->SetEnabled(false);
    if (anim) anim->applyRootMotion = true;
    isJump = true;
    isWalk = false;
    behaviour = NormalBehaviour::swim;
    Show(jumpButton, false);
}

void SwimingContol::DeactiveRootMotion() {
    if (auto* source = GetComponent<vk::AudioSource>(); source && jumpInWater) source->PlayOnce(jumpInWater);
    if (waterSplash)
        if (auto* splash = waterSplash->GetComponent<vk::ParticleSystem>()) splash->Play();
    if (agent) agent->SetEnabled(true);
    if (anim) anim->applyRootMotion = false;
    isJump = false;
    vk::World::Current().Trace("swim_started");
}

void SwimingContol::PlaySwimSound() {
    if (auto* source = GetComponent<vk::AudioSource>(); source && swim) source->PlayOnce(swim);
}

void SwimingContol::ActiveWalkControl() {
    isWalk = true;
    behaviour = NormalBehaviour::walk;
    if (anim) anim->applyRootMotion = false;
    if (agent) agent->SetEnabled(true);
    if (anim) anim->SetTrigger("Walk");
    Show(jumpButton, false);
    Show(rainObject, false);
}

// ---- every frame ---------------------------------------------------------------------------------------

// On a desktop the keys (A/D and W/S, or the arrows) hold the stick: while the stick is on
// screen the stronger of its own offset and the named axis it feeds is read; hidden, only its
// own (centred) offset counts, so keys do nothing before the dive.
float SwimingContol::StickAxis(bool horizontal) const {
    if (!joyStick) return 0.f;
    const float own = horizontal ? joyStick->Horizontal() : joyStick->Vertical();
    if (!joyStick->entity()->activeInHierarchy()) return own;
    const std::string& name = horizontal ? joyStick->horizontalAxisName : joyStick->verticalAxisName;
    const float keys = name.empty() ? 0.f : vk::Input::AxisValue(name);
    return std::abs(keys) > std::abs(own) ? keys : own;
}

void SwimingContol::Update() {
    x = StickAxis(true);
    y = StickAxis(false);
    // Each frame closes a fixed share of the gap to the raw stick. With a fixed step of 0.02 the
    // share is 8 percent, so a full push from rest reads 0.08, then about 0.154.
    xPlayerValue = vk::math::Lerp(xPlayerValue, x, Time::fixedDeltaTime * 4.f);
    yPlayerValue = vk::math::Lerp(yPlayerValue, y, Time::fixedDeltaTime * 4.f);
    xplayerTouchValue = touchPad ? touchPad->Horizontal() : 0.f;
    Move();
    if (behaviour == NormalBehaviour::swim) {
        if (anim) anim->SetFloat("Swiming", yPlayerValue);
        if (agent) {
            agent->speed = std::max(0.f, yPlayerValue);  // pulling back stops the swimmer, never reverses it
            // The agent is disabled during the dive and the climb, and a destination is set only
            // while it is active.
            if (agent->isActiveAndEnabled() && destPoint) agent->SetDestination(destPoint->position());
        }
        auto* follow = camera ? camera->GetComponent<vk::SmoothFollow>() : nullptr;
        if (follow) cameraHieght = follow->height;
        if (isJump) {
            // The camera height eases toward 10 during the dive and back toward 1 while swimming.
            // It starts from the rig's present height, read just above, so the change has no jump.
            cameraHieght = vk::math::Lerp(cameraHieght, 10.f, Time::deltaTime);
            // With the agent off, this line carries the body toward the destination at one unit
            // per second.
            if (destPoint)
                transform()->SetPosition(Vec3::StepTowards(transform()->position(), destPoint->position(), Time::deltaTime));
        } else {
            cameraHieght = vk::math::Lerp(cameraHieght, 1.f, Time::deltaTime);
        }
        if (follow) follow->height = cameraHieght;
        // Covers a share of the remaining distance each frame, so the climb slows as it nears the
        // point. Over the 5 seconds before the completion call about 95 percent of the way is
        // done.
        if (isClimb && climbtoPoint)
            transform()->SetPosition(Vec3::Lerp(transform()->position(), climbtoPoint->position(), Time::deltaTime * 0.6f));
    } else if (isWalk) {
        DoWalk();
    }
}

// Sets a target yaw ahead of the present one and turns a deltaTime share of the way to it. A pad
// value of 10 puts the target 20 degrees away, and a 0.02 second frame turns 0.4 degrees. Pitch
// and roll are read back unchanged.
void SwimingContol::Move() {
    const Vec3 e = transform()->EulerDegrees();
    angleX = e.x;
    angleY = e.y + 2.f * xplayerTouchValue;
    angleZ = e.z;
    targetAngle = vk::Quat::Euler(angleX, angleY, angleZ);
    tempSpeed = Time::deltaTime;
    transform()->SetRotation(vk::Quat::Slerp(transform()->rotation(), targetAngle, tempSpeed));
}

// A centred stick changes nothing: the last animation values and speed stay.
void SwimingContol::DoWalk() {
    if (yPlayerValue == 0.f) return;
    const bool forward = yPlayerValue > 0.f;
    if (anim) {
        anim->SetFloat("Walking", forward ? 1.f : 0.f);
        anim->SetFloat(forward ? "Walk_Forward" : "Walk_Backward", forward ? yPlayerValue : -yPlayerValue);
    }
    if (!agent) return;
    // Forward and backward are two separate destinations, and the agent walks to whichever the
    // stick's sign selects.
    const vk::Ref<vk::Transform>& goal = forward ? destPoint : destPoint2;
    if (agent->isActiveAndEnabled() && goal) agent->SetDestination(goal->position());
    agent->speed = WalkSpeed(yPlayerValue);
}

// ---- the exit and the mines -------------------------------------------------------------------------------

void SwimingContol::OnTriggerEntered(vk::Collider* other) {
    vk::Entity* e = other ? other->entity() : nullptr;
    if (!e || Ended()) return;  // a mission ends once
    if (e->CompareTag("EntryPoint")) {
        // Set at once, so that touching a mine during the 5 second climb cannot also fail the
        // mission.
        ended_ = true;
        if (anim) anim->applyRootMotion = true;
        if (agent) agent->SetEnabled(false);
        if (anim) anim->SetTrigger("Climb");
        isClimb = true;
        vk::Object::Destroy(e);  // it cannot trigger twice
        vk::World::Current().Trace("swim_exit");
        CallLater("GameCompletePopUp", 5.f);
    } else if (e->CompareTag("Metal")) {
        ended_ = true;
        // The position is taken first; the blast is spawned there and the touched object is then
        // hidden.
        const Vec3 at = e->transform()->position();
        if (ExplosionEffect) vk::Spawn(ExplosionEffect.get(), at, vk::Quat::identity());
        e->SetActive(false);
        if (anim) anim->Play("Death slow");
        vk::World::Current().Trace("metal_touched", vk::Value::Object({{"name", e->name}}));
        StartRoutine("GameFailed", GameFailed());
    }
}

// Removes the steering controls at once, then waits 2 seconds so the death animation can be seen
// before the failure is reported.
vk::Routine SwimingContol::GameFailed() {
    if (joyStick) joyStick->entity()->SetActive(false);
    if (touchPad) touchPad->entity()->SetActive(false);
    co_await vk::Seconds(2.f);
    if (GameController* c = Controller()) c->OnMissionFailed();
}

void SwimingContol::GameCompletePopUp() {
    Show(canvas, false);
    if (GameController* c = Controller()) c->OnMissionComplete();
}
