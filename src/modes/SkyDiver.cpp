/*
 * Runs a parachute dive as a state machine, from the helicopter to touchdown and the hand-over to
 * ground play. The Controller routine runs one Step at a time, a frame apart, and acts on
 * currentState, while the jump and parachute commands change that state from outside. Land has two
 * uses, parked in the door and touched down; both end the routine, and JumpButton starts a new
 * one. Steps share the last ray hit, the ground flags and cameraFollowIndex, so their order
 * matters. Named side routines move the camera, grow the canopy, shake the view and watch the walk
 * to cover.
 */
#include "modes/SkyDiver.h"

#include <algorithm>

#include "core/ScreenFader.h"
#include "modes/GroundTarget.h"
#include "modes/SkyDiverHelicopter.h"
#include "modes/SkyDiverUI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/FollowCamera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace SkyDiver {

using vk::Quat;
using vk::Time;
using vk::Vec3;

VORNEK_REFLECT(SkyDiver,
    FIELD(heliAudio), FIELD(anim), FIELD(rb), FIELD(agent), FIELD(autoCam), FIELD(heliController), FIELD(uiController),
    FIELD(gamePlayeType), FIELD(currentState), FIELD(jumpForce), FIELD(horizontalSpeed), FIELD(verticalSpeed),
    FIELD(freeFallExtraForce), FIELD(xInput), FIELD(yInput), FIELD(verticalSpeedMin), FIELD(verticalSpeedMax),
    FIELD(tiltAngle), FIELD(tiltSpeed), FIELD(focusHitDistance), FIELD(groundHitDistance), FIELD(forwardHitDistance),
    FIELD(cameraMoveSpeed), FIELD(cameraTurnSpeed), FIELD(heliStairsLayer), FIELD(flayerEffect),
    FIELD(cameraFollowTransform), FIELD(horizontalValue), FIELD(verticalValue), FIELD(followStartAngle),
    FIELD(isFocusOn), FIELD(cameraFollowIndex), FIELD(hangingTrans), FIELD(isSpeedLerp), FIELD(angleX), FIELD(angleZ),
    FIELD(angleY), FIELD(tempSpeed), FIELD(targetPos), FIELD(xPlayerValue), FIELD(yPlayerValue),
    FIELD(playerEulerAngleY), FIELD(parachuteTransform), FIELD(startScale), FIELD(endScale), FIELD(tempTime),
    FIELD(shakeAmount), FIELD(shakeDuration), FIELD(_shakeDuration), FIELD(decreaseFactor), FIELD(cameraTransform),
    FIELD(originalPos), FIELD(hitLayer), FIELD(isOnGround), FIELD(isLookAt), FIELD(tempLookAtTime), FIELD(followIndex),
    FIELD(ActiveOrDeactiveObjs), FIELD(PostionObjects), FIELD(RotationObjects), FIELD(isTargetCover),
    FIELD(isTargetSuccess), FIELD(targetLayer), FIELD(groundCoverTarget), FIELD(isGroundFight),
    METHOD(JumpButton), METHOD(ParachuteButton), METHOD(ReadyForJump), METHOD(NextController), METHOD(UseInputs),
    METHOD(OnGround), METHOD(ShakeCamera), METHOD(LerpParachuteScale), METHOD(TakeCover), METHOD(JumpAniamtion),
    METHOD(ParachuteAniamtion), METHOD(GroundAnimation), METHOD(CoverAnimation), METHOD(HorizontalAnimation),
    METHOD(VerticalAnimation), METHOD(FlayerEffect), METHOD(Controller), METHOD(LookAt), METHOD(ScaleParachute),
    METHOD(ShakeCameraControl), METHOD(ChangeController), METHOD(CheckCoverAgent));

namespace {
// Positions that are the same point to within float rounding (a lerp that reached its end
// point through a parent's transform reads back a hair off).
bool SamePoint(Vec3 a, Vec3 b) { return (a - b).lengthSquared() < 1e-8f; }

void Fade() {
    if (Generic::ScreenFader* f = Generic::ScreenFader::Instance()) f->Fade();
}
}  // namespace

// The found diver is cached, and the scene is searched again only while the cached reference is
// empty. The result is null when the search finds none.
SkyDiver* SkyDiver::Instance() {
    if (!_instance) _instance = vk::FindFirst<SkyDiver>();
    return _instance.get();
}

vk::Transform* SkyDiver::FollowPoint(int index) const {
    if (cameraFollowTransform.empty()) return nullptr;
    // Out-of-range indexes fall back to the nearest end: with four points, 5 gives point 3 and -1
    // gives point 0. The empty list is handled first because clamp needs an upper bound no lower
    // than 0.
    index = std::clamp(index, 0, int(cameraFollowTransform.size()) - 1);
    return cameraFollowTransform[std::size_t(index)].get();
}

std::string SkyDiver::FollowPointsProblem() const {
    // An empty string means there is no problem. Otherwise the loop climbs from the diver to the
    // root and puts each name in front, so a diver under "Level" reads as "/Level/" followed by
    // its own name.
    if (cameraFollowTransform.size() >= 4) return {};
    std::string path;
    for (const vk::Transform* t = transform(); t; t = t->parent()) path = "/" + t->entity()->name + path;
    return "SkyDiver on " + path + " has " + std::to_string(cameraFollowTransform.size()) +
           " camera follow points: give cameraFollowTransform four (jump, parachute, ground, door)";
}

vk::Entity* SkyDiver::CameraObject() const { return autoCam ? autoCam->entity() : nullptr; }

void SkyDiver::SetRigTarget(int index) {
    if (autoCam) autoCam->target = FollowPoint(index);
}

// ---- start --------------------------------------------------------------------------------

void SkyDiver::Start() {
    anim = GetComponentInChildren<vk::Animator>(true);
    rb = GetComponent<vk::Rigidbody>();
    agent = GetComponent<vk::NavAgent>();
    autoCam = vk::FindFirst<vk::FollowCamera>();
    if (std::string problem = FollowPointsProblem(); !problem.empty()) vk::Log::Error(problem);
    // Only a diver still in Idle gets the state machine here; any other starting state waits for a
    // command that restarts Controller.
    if (currentState == States::Idle) RestartRoutine("Controller", Controller());
    // Passing false hides the objects meant for ground play and returns early, so nothing is moved
    // and the diver stays active.
    NextController(false);
}

// ---- the state machine -----------------------------------------------------------------------

vk::Routine SkyDiver::Controller() {
    for (;;) {
        // Step is awaited, so the pauses inside Hang and Jump hold the whole loop and no other
        // state is stepped during them.
        co_await Step();
        co_await vk::NextFrame();
        // Land is tested after the frame's wait, so a command that replaces it within that frame
        // keeps the loop alive.
        if (currentState == States::Land) co_return;
    }
}

vk::Routine SkyDiver::Step() {
    switch (currentState) {
    case States::Idle: StepIdle(); break;
    case States::GetHeli: StepGetHeli(); break;
    case States::OnHeli: StepOnHeli(); break;
    case States::Hang:
        // The body was kinematic while it rode in the helicopter; it must be released before the
        // Jump step pushes it with forces.
        if (rb) rb->kinematic = false;
        if (agent) agent->SetEnabled(false);
        if (autoCam) {
            // The follow camera rests through the 0.1 s hang. The Jump step enables it again, and
            // CameraSpeed then brings its speed up from near zero.
            autoCam->SetEnabled(false);
            autoCam->moveSpeed = 0.f;
        }
        SetRigTarget(cameraFollowIndex);
        // The index moves on to the next follow point but stops at the last. Counting from 0, Hang
        // uses point 0 and leaves 1, then Parachute uses point 1 and leaves 2, the value
        // StepParachuteControl expects for its swap between 2 and 3.
        cameraFollowIndex = std::min(cameraFollowIndex + 1, std::max(0, int(cameraFollowTransform.size()) - 1));
        if (autoCam) autoCam->turnSpeed = cameraTurnSpeed;
        currentState = States::Jump;
        if (uiController) uiController->ChangeUI(States::Jump);
        JumpAniamtion(true);
        co_await vk::Seconds(0.1f);
        break;
    case States::Jump: {
        if (autoCam) autoCam->SetEnabled(true);
        if (rb) {
            vk::Transform* t = transform();
            // Both pushes scale with mass, so a heavier body gets a proportionally larger force.
            // The forward push is ten times the downward one: at jumpForce 2 they are 200 and 20
            // per unit of mass.
            rb->AddForce(t->forward() * (rb->mass * 100.f * jumpForce));
            rb->AddForce(-t->up() * (rb->mass * 10.f * jumpForce));
        }
        co_await vk::Seconds(0.2f);
        RestartRoutine("CameraSpeed", CameraSpeed(5.f));
        // Rotation stays frozen through free fall; the Parachute step lifts the freeze before
        // steering begins.
        if (rb) rb->constraints |= vk::BodyFreeze::FreezeRotation;
        if (vk::Transform* p = FollowPoint(1)) followStartAngle = p->LocalEulerDegrees().x;
        currentState = States::FreeFall;
        if (uiController) uiController->ChangeUI(States::FreeFall);
        break;
    }
    case States::FreeFall: {
        if (heliAudio) heliAudio->Stop();
        vk::Transform* t = transform();
        // The ray goes along the diver's own down axis, not the world's, so a tilted body looks
        // for ground at an angle. OnGround later reads the hit this call leaves behind.
        isOnGround = IsRaycastHitGround(groundHitDistance, hitLayer, t->position(), -t->up());
        if (isOnGround) {
            OnGround();
            break;
        }
        if (rb) {
            // Gravity was switched off in the helicopter, so these forces drive the fall. With
            // freeFallExtraForce 10 and horizontalValue 0.25, each unit of mass gets 0.5 forward
            // and 10 down.
            rb->AddForce(t->forward() * (rb->mass * horizontalValue) * (freeFallExtraForce / 5.f));
            rb->AddForce(-t->up() * (rb->mass * freeFallExtraForce));
        }
        break;
    }
    case States::Parachute:
        if (rb) rb->constraints &= ~vk::BodyFreeze::FreezeRotation;
        FlayerEffect(false);
        // The switch takes the current index before it is advanced below, so the camera goes to
        // this point and the next one is left for the approach to the ground.
        SwitchCamera(cameraFollowIndex, 0.5f);
        cameraFollowIndex = std::min(cameraFollowIndex + 1, std::max(0, int(cameraFollowTransform.size()) - 1));
        currentState = States::ParachuteControl;
        if (uiController) uiController->ChangeUI(States::ParachuteControl);
        break;
    case States::ParachuteControl: StepParachuteControl(); break;
    case States::Land: break;
    }
}

void SkyDiver::StepIdle() {
    vk::Entity* cam = CameraObject();
    // The camera is detached first, so from here on its local rotation equals its world rotation,
    // which LookAt relies on when it sets a local rotation from a world direction.
    if (cam) cam->transform()->SetParent(nullptr);
    if (!heliController) heliController = vk::FindFirst<SkyDiverHelicopter>();
    if (heliController) heliController->WingsRotation(true);
    if (gamePlayeType == GamePlayType::GetHelicopterAndDive) {
        if (cam) {
            cam->transform()->SetPosition(transform()->position());
            cam->transform()->SetLocalRotation(transform()->localRotation());
            // The camera's starting place is stored on the helicopter; StepOnHeli later moves the
            // camera back to it while the diver boards.
            if (heliController) heliController->cameraPosition = cam->transform()->position();
        }
        isOnGround = true;
        GroundAnimation(true);
        if (agent) agent->SetEnabled(true);
        SetRigTarget(2);
        if (autoCam) {
            autoCam->SetEnabled(true);
            autoCam->moveSpeed = cameraMoveSpeed;
        }
        currentState = States::GetHeli;
        // The agent walks the diver to the ladder, so the body is made kinematic to keep physics
        // forces from moving it as well.
        if (rb) rb->kinematic = true;
        if (agent && heliController && heliController->ladder) agent->SetDestination(heliController->ladder->position());
        VerticalAnimation(1.f);
        if (uiController) uiController->ChangeUI(States::GetHeli);
        return;
    }
    // From here on the dive starts in the air: the diver is fixed to the helicopter's holding
    // point without gravity, agent or follow camera, and made ready to jump at once.
    if (rb) {
        rb->pulledByGravity = false;
        rb->kinematic = true;
    }
    isOnGround = false;
    if (agent) agent->SetEnabled(false);
    if (autoCam) autoCam->SetEnabled(false);
    GroundAnimation(false);
    if (autoCam) autoCam->moveSpeed = 0.f;
    SkyDiverHelicopter* heli = heliController.get();
    if (heli) {
        heli->OpenDoor(true);
        hangingTrans = heli->playerHoldingPoint;
        if (heli->targetPostion) {
            // The helicopter is placed before the diver is attached and moved to the holding
            // point. In the other order, the diver's position would be taken from where the
            // helicopter stood before.
            heli->transform()->SetPosition(heli->targetPostion->position());
            heli->transform()->SetLocalRotation(heli->targetPostion->localRotation());
        }
        transform()->SetParent(heli->transform());
        if (hangingTrans) {
            transform()->SetPosition(hangingTrans->position());
            transform()->SetLocalRotation(hangingTrans->localRotation());
        }
    }
    ReadyForJump();
    currentState = States::Land;  // parked in the door until the jump command
}

void SkyDiver::StepGetHeli() {
    vk::Transform* t = transform();
    // The walk goes on until the forward ray meets the stairs layer within forwardHitDistance;
    // until then this step changes nothing.
    if (!IsRaycastHitGround(forwardHitDistance, heliStairsLayer, t->position(), t->forward())) return;
    SkyDiverHelicopter* heli = heliController.get();
    if (heli) heli->OpenDoor(true);
    currentState = States::OnHeli;
    if (anim) {
        anim->speed = 1.f;
        anim->applyRootMotion = false;
    }
    if (heli) {
        hangingTrans = heli->playerHoldingPoint;
        t->SetParent(heli->transform());
    }
    // With no target to follow, the camera is left to StepOnHeli, which sets its position and view
    // directly.
    if (autoCam) autoCam->target = nullptr;
    if (agent) agent->SetEnabled(false);
    if (rb) {
        rb->pulledByGravity = false;
        rb->kinematic = true;
    }
    if (heli) heli->Fly();
    if (uiController) uiController->ChangeUI(States::OnHeli);
}

void SkyDiver::StepOnHeli() {
    SkyDiverHelicopter* heli = heliController.get();
    if (vk::Entity* cam = CameraObject(); cam && heli) {
        Vec3 from = cam->transform()->position();
        float d = Vec3::Distance(from, heli->cameraPosition);
        // Dividing by the distance turns the lerp into a steady 20 units per second: 4 units away
        // with a 0.02 s frame, the fraction is 0.1 and the step 0.4. The check on d avoids a
        // division by zero.
        cam->transform()->SetPosition(d > 0.f ? Vec3::Lerp(from, heli->cameraPosition, Time::deltaTime / d * 20.f) : from);
        ObjectLookAt(heli->transform());
    }
    if (!hangingTrans) return;
    vk::Transform* t = transform();
    Vec3 goal = hangingTrans->position();
    float d = Vec3::Distance(t->position(), goal);
    // The same steady motion at 3 units per second, so the time to reach the holding point depends
    // on the distance.
    if (d > 0.f) t->SetPosition(Vec3::Lerp(t->position(), goal, Time::deltaTime / d * 3.f));
    // The helicopter may be moving, so the goal is read afresh on each step. Arrival allows a gap
    // of up to about 0.0001 units instead of asking for exact equality.
    if (SamePoint(t->position(), goal)) {
        currentState = States::Land;  // parked; the helicopter calls ReadyForJump at the drop point
        isOnGround = false;
        GroundAnimation(false);
        t->SetLocalRotation(hangingTrans->localRotation());
        if (uiController) uiController->ChangeUI(States::Land);
    }
}

void SkyDiver::StepParachuteControl() {
    vk::Transform* t = transform();
    const Vec3 down = -t->up();
    // The ground ray is cast only if the longer look-ahead found ground on an earlier step, so
    // isFocusOn is already true when a parachute landing is reported.
    if (isFocusOn) isOnGround = IsRaycastHitGround(groundHitDistance, hitLayer, t->position(), down);
    if (isOnGround) {
        // This second ray looks only for the target layer and reuses the shared hit. It has to run
        // before OnGround, which reads that hit to tell target from plain ground.
        isTargetSuccess = IsRaycastHitGround(groundHitDistance, targetLayer, t->position(), down);
        OnGround();
        return;
    }
    UseInputs();
    isFocusOn = IsRaycastHitGround(focusHitDistance, hitLayer, t->position(), down);
    // The index also records which view is in use: 2 while high, 3 near the ground. Each swap
    // therefore happens once per change of isFocusOn, and the camera ramp is not restarted on
    // every frame.
    if (isFocusOn && cameraFollowIndex == 2) {
        RestartRoutine("CameraSpeed", CameraSpeed(5.f));
        SetRigTarget(2);
        cameraFollowIndex = 3;
    } else if (!isFocusOn && cameraFollowIndex == 3) {
        RestartRoutine("CameraSpeed", CameraSpeed(5.f));
        cameraFollowIndex = 2;
        SetRigTarget(1);
    }
    // A faster descent slows the camera: cameraMoveSpeed 10 and verticalSpeed 4 give 8. While
    // CameraSpeed is ramping it owns the speed, so this line stays out of its way.
    if (!isSpeedLerp && autoCam) autoCam->moveSpeed = cameraMoveSpeed - 0.5f * std::abs(verticalSpeed);
    if (!rb) return;
    // The downward force is halved once the ground is in focus, which softens the last part of the
    // descent.
    rb->AddForce(down * (rb->mass * verticalSpeed) * (isFocusOn ? 0.5f : 1.f));
    // Two forward rays, one from the diver's position and one a unit higher, catch obstacles at
    // both heights. When blocked, the diver loses the forward push and gains gravity, so it drops
    // instead of pressing against the obstacle.
    bool blocked = IsRaycastHitGround(forwardHitDistance, hitLayer, t->position(), t->forward()) ||
                   IsRaycastHitGround(forwardHitDistance, hitLayer, t->position() + t->up(), t->forward());
    if (blocked) {
        rb->pulledByGravity = true;
    } else {
        rb->pulledByGravity = false;
        rb->AddForce(t->forward() * (rb->mass * horizontalValue) * 5.f);
    }
}

// ---- commands -----------------------------------------------------------------------------------

void SkyDiver::ReadyForJump() {
    vk::Entity* cam = CameraObject();
    if (vk::Transform* p = FollowPoint(3); cam && p) {
        vk::Transform* ct = cam->transform();
        // The camera becomes the diver's child for a moment so that the door point's local angles
        // are applied relative to the diver; it is then detached again.
        ct->SetParent(transform());
        ct->SetPosition(p->position());
        ct->SetLocalEulerDegrees(p->LocalEulerDegrees());
        ct->SetParent(nullptr);
    }
    if (!uiController) uiController = vk::FindFirst<SkyDiverUI>();
    if (heliController && heliController->ladder) heliController->ladder->entity()->SetActive(false);
    // This opens the way for one jump. JumpButton clears the flag, so a second press does nothing
    // until ReadyForJump runs again.
    readyToJump_ = true;
    if (uiController) {
        uiController->ChangeUI(States::Hang);
        uiController->ShowLevel1StartPopup();
    }
}

void SkyDiver::JumpButton() {
    if (!rb) {
        vk::Log::Info("Rigidbody missing");
        return;
    }
    if (!readyToJump_) return;  // only from the door, once
    readyToJump_ = false;
    rb->kinematic = false;
    // The state must leave Land before the routine restarts; a new Controller that found Land
    // would do one empty step and end.
    currentState = States::Hang;
    vk::World::Current().Trace("skydive_jump", vk::Value::Object({{"height", transform()->position().y}}));
    RestartRoutine("Controller", Controller());
}

void SkyDiver::ParachuteButton() {
    if (!rb || currentState != States::FreeFall) return;  // once, and only while falling free
    // The routine is still running in free fall, so changing the state is enough: its next Step
    // opens the parachute.
    currentState = States::Parachute;
    if (uiController) uiController->ChangeUI(States::Parachute);
    JumpAniamtion(false);
    vk::World::Current().Trace("parachute_opened", vk::Value::Object({{"height", transform()->position().y}}));
}

void SkyDiver::ObjectLookAt(vk::Transform* lookAtTransform) {
    if (vk::Entity* cam = CameraObject(); cam && lookAtTransform) cam->transform()->LookAt(lookAtTransform->position());
}

// ---- steering --------------------------------------------------------------------------------------

void SkyDiver::UseInputs() {
    xInput = vk::Input::RawAxisValue("Horizontal");
    yInput = vk::Input::RawAxisValue("Vertical");
    if (currentState == States::GetHeli) MovePlayer(xInput, yInput);
    else Move(xInput, yInput);
}

void SkyDiver::Move(float x, float y) {
    // Only a forward stick adds drive: y = 0.6 gives 0.6, any backward value gives 0, and a
    // centred stick keeps 0.25.
    horizontalValue = y > 0.f ? y : y < 0.f ? 0.f : 0.25f;  // gliding forward with the stick centred
    HorizontalAnimation(x);
    vk::Transform* t = transform();
    angleX = tiltAngle * y;
    angleZ = tiltAngle * x;
    // Yaw is built on the current heading, so holding the stick sideways keeps the diver turning.
    // Pitch and roll are absolute, so they level out when the stick is released: with tiltAngle
    // 30, y = 0.5 aims at 15 degrees.
    angleY = t->EulerDegrees().y + 20.f * x;
    targetAngle = Quat::Euler(angleX, angleY, angleZ);
    tempSpeed = Time::deltaTime * tiltSpeed;
    t->SetRotation(Quat::Slerp(t->rotation(), targetAngle, tempSpeed));
}

void SkyDiver::MovePlayer(float x, float y) {
    xPlayerValue = vk::math::Lerp(xPlayerValue, x, Time::fixedDeltaTime * 4.f);
    yPlayerValue = vk::math::Lerp(yPlayerValue, y, Time::fixedDeltaTime * 4.f);
    HorizontalAnimation(xPlayerValue);
    VerticalAnimation(yPlayerValue);
}

bool SkyDiver::IsRaycastHitGround(float hitDistance, vk::LayerMask layerMask, Vec3 startPosition, Vec3 direction) {
    // Both the ray and the hit are members, so each call replaces the last result. Code that needs
    // a hit must read it before another ray is cast.
    ray = vk::Ray(startPosition, direction);
    return vk::Physics::Raycast(ray, hit, hitDistance, layerMask);
}

// ---- camera -------------------------------------------------------------------------------------------

vk::Routine SkyDiver::CameraSpeed(float speedMutiply) {
    float speed = 0.1f;
    if (autoCam) autoCam->SetEnabled(true);
    isSpeedLerp = true;
    // Speed climbs from 0.1 by speedMutiply per second: towards a cameraMoveSpeed of 10, a
    // multiplier of 5 takes about 2 s and 1 takes about 10 s. In free fall the effect comes on
    // once speed passes 2.
    while (speed < cameraMoveSpeed) {
        speed += Time::deltaTime * speedMutiply;
        if (autoCam) autoCam->moveSpeed = speed;
        if (speed > 2.f && currentState == States::FreeFall) FlayerEffect(true);
        co_await vk::NextFrame();
    }
    isSpeedLerp = false;
    if (autoCam) autoCam->moveSpeed = cameraMoveSpeed;
}

void SkyDiver::SwitchCamera(int camIndex, float switchTime) {
    // A switch still waiting is dropped, so only the latest request gets to set the camera's
    // target.
    StopRoutine("SwitchCameraWait");
    StartRoutine("SwitchCameraWait", SwitchCameraWait(camIndex, switchTime));
}

vk::Routine SkyDiver::SwitchCameraWait(int index, float wait) {
    if (autoCam) {
        // Following is turned off while LookAt moves the camera by hand; CameraSpeed turns it on
        // again after the wait.
        autoCam->SetEnabled(false);
        autoCam->moveSpeed = 0.f;
    }
    CameraLookAt(true, 1);
    ParachuteAniamtion(true);
    co_await vk::Seconds(wait);
    LerpParachuteScale();
    // Clearing the flag ends the LookAt loop, so it stops steering the camera as the follow camera
    // takes over.
    isLookAt = false;
    followIndex = index;
    RestartRoutine("CameraSpeed", CameraSpeed(1.f));
    SetRigTarget(index);
}

void SkyDiver::CameraLookAt(bool _isLookAt, int _index) {
    isLookAt = _isLookAt;
    followIndex = _index;
    if (_isLookAt) {
        tempLookAtTime = 0.f;
        RestartRoutine("LookAt", LookAt());
    }
}

vk::Routine SkyDiver::LookAt() {
    while (isLookAt) {
        vk::Entity* cam = CameraObject();
        vk::Transform* goal = FollowPoint(followIndex);
        if (!cam || !goal) co_return;
        vk::Transform* ct = cam->transform();
        Vec3 toDiver = transform()->position() - ct->position();
        // The elapsed time serves as the lerp fraction, so the camera starts gently and closes in
        // faster: after 0.4 s, a frame covers 0.4 of the remaining turn and 0.2 of the remaining
        // distance.
        tempLookAtTime += Time::deltaTime;
        // When the camera is exactly at the diver there is no direction to normalize, so its
        // rotation is left alone.
        if (toDiver.lengthSquared() > 0.f)
            ct->SetLocalRotation(Quat::Lerp(ct->localRotation(), Quat::LookAlong(toDiver.normalized()), tempLookAtTime));
        ct->SetPosition(Vec3::Lerp(ct->position(), goal->position(), tempLookAtTime * 0.5f));
        co_await vk::NextFrame();
    }
}

// ---- parachute --------------------------------------------------------------------------------------

void SkyDiver::LerpParachuteScale() {
    if (!parachuteTransform) return;
    startScale = 0.f;
    parachuteTransform->entity()->SetActive(true);
    // The full size has to be read before the scale is set to zero; afterwards it would be 0 and
    // the canopy could not grow. Only x is kept, and it is applied to all three axes.
    endScale = parachuteTransform->localScale().x;
    parachuteTransform->SetLocalScale(Vec3::zero());
    RestartRoutine("ScaleParachute", ScaleParachute());
}

vk::Routine SkyDiver::ScaleParachute() {
    for (;;) {
        if (!parachuteTransform) co_return;
        tempTime += Time::deltaTime;
        // The factor 2 makes the growth last half a second: counting from a tempTime of 0, 0.25 s
        // gives half size and 0.5 s gives endScale.
        float s = vk::math::Lerp(startScale, endScale, 2.f * tempTime);
        parachuteTransform->SetLocalScale({s, s, s});
        co_await vk::NextFrame();
        if (!parachuteTransform || parachuteTransform->localScale().x == endScale) co_return;
    }
}

// ---- landing and hand-over -------------------------------------------------------------------------

void SkyDiver::OnGround() {
    const bool onTarget = hit.collider && targetLayer.Contains(hit.collider->entity()->layer);
    ShakeCamera();
    // The diver may still be a child of the helicopter, so it is detached before the helicopter is
    // hidden below.
    transform()->SetParent(nullptr);
    FlayerEffect(false);
    GroundAnimation(isOnGround);
    currentState = States::Land;
    if (uiController) uiController->ChangeUI(States::Land);
    if (rb) rb->pulledByGravity = isOnGround;
    if (heliController) heliController->entity()->SetActive(false);
    if (parachuteTransform) parachuteTransform->entity()->SetActive(!isOnGround);
    // The result is decided once, and Touched sets the same flag: a diver that has already failed
    // on water, a boat or an island does not also complete the level here.
    if (!landed_) {
        landed_ = true;
        vk::World::Current().Trace("touchdown", vk::Value::Object({{"where", onTarget ? "target" : "ground"},
                                                                  {"parachute", isFocusOn}}));
        // In a ground-fight level a parachute landing is not the end of the mission, so completion
        // is left out and the hand-over follows.
        if (uiController && !(isGroundFight && isFocusOn)) uiController->levelComplete();
    }
    // isFocusOn marks a landing under the parachute, which leads on to cover or ground play;
    // otherwise only the camera target changes.
    if (isFocusOn) RestartRoutine("ChangeController", ChangeController());
    else SetRigTarget(0);
}

void SkyDiver::ShakeCamera() {
    cameraTransform = FollowPoint(2);
    if (!cameraTransform) return;
    originalPos = cameraTransform->localPosition();
    _shakeDuration = shakeDuration;
    RestartRoutine("ShakeCameraControl", ShakeCameraControl());
}

vk::Routine SkyDiver::ShakeCameraControl() {
    do {
        if (!cameraTransform) co_return;
        // Each offset is taken from the saved position, not the last shaken one, so the point does
        // not wander. The shake lasts about shakeDuration / decreaseFactor seconds, and at least
        // one frame: 1 and 2 give 0.5 s.
        cameraTransform->SetLocalPosition(originalPos + vk::Random::PointInSphere() * shakeAmount);
        _shakeDuration -= Time::deltaTime * decreaseFactor;
        co_await vk::NextFrame();
    } while (_shakeDuration > 0.f);
}

vk::Routine SkyDiver::ChangeController() {
    if (rb) rb->constraints |= vk::BodyFreeze::FreezeRotation;
    co_await vk::Seconds(2.f);
    // Walking to cover needs both the level's setting and a landing on the target layer. Otherwise
    // control is handed over 3 s after touchdown, with the fade in the last second.
    if (isTargetCover && isTargetSuccess) {
        TakeCover();
        co_return;
    }
    Fade();
    co_await vk::Seconds(1.f);
    NextController(true);
}

void SkyDiver::TakeCover() {
    if (agent) {
        // The agent has been off since the flight began, so it must be enabled before it is given
        // a destination below.
        agent->SetEnabled(true);
        agent->isStopped = false;
    }
    isOnGround = true;
    GroundAnimation(true);
    if (vk::Entity* cam = CameraObject()) cam->transform()->SetParent(transform());
    if (uiController) uiController->DeactiveInputsControl();
    if (rb) rb->kinematic = true;
    VerticalAnimation(1.f);
    if (!groundCoverTarget) groundCoverTarget = vk::FindFirst<GroundTarget>();
    if (agent && groundCoverTarget && groundCoverTarget->target) agent->SetDestination(groundCoverTarget->target->position());
    RestartRoutine("CheckCoverAgent", CheckCoverAgent());
}

vk::Routine SkyDiver::CheckCoverAgent() {
    // One frame passes before the agent's path is first examined.
    co_await vk::NextFrame();
    for (;;) {
        if (!agent) break;
        const float close = agent->stoppingDistance + 0.1f;
        // A path still being computed is waited for; with no path at all the diver stays put.
        if (agent->pathPending()) {
            co_await vk::NextFrame();
            continue;
        }
        // Arrival needs a complete path and less than stoppingDistance + 0.1 to go. The cover pose
        // is then held for 2 s before the fade and the hand-over.
        if (agent->hasPath() && agent->pathStatus() == vk::NavPathStatus::PathComplete && agent->remainingDistance() < close) {
            CoverAnimation(true);
            co_await vk::Seconds(2.f);
            Fade();
            co_await vk::Seconds(1.f);
            NextController(true);
            co_return;
        }
        // This ends the wait when there is no path, or when the agent has come to the end of a
        // path that is not complete.
        if (!agent->hasPath() || agent->remainingDistance() <= close) break;
        co_await vk::NextFrame();
    }
    if (!isGroundFight) co_return;  // the diver stays where it stands, the mission already won
    Fade();
    co_await vk::Seconds(1.f);
    NextController(true);
}

void SkyDiver::NextController(bool isActive) {
    if (isActive && uiController) uiController->entity()->SetActive(false);
    for (auto& go : ActiveOrDeactiveObjs)
        if (go) go->SetActive(isActive);
    if (!isActive) return;
    // The pose is read once, so all the listed objects get the same place and heading. Only yaw is
    // passed on; a diver tilted at landing would otherwise tip them over.
    const Vec3 at = transform()->position();
    const float yaw = transform()->EulerDegrees().y;
    for (auto& t : PostionObjects)
        if (t) t->SetPosition(at);
    for (auto& t : RotationObjects)
        if (t) t->SetEulerDegrees({0.f, yaw, 0.f});
    vk::World::Current().Trace("handover", vk::Value::Object({{"x", at.x}, {"z", at.z}}));
    if (vk::Entity* cam = CameraObject()) cam->SetActive(false);
    // The diver switches itself off last, after the objects are placed and the trace and camera
    // are dealt with, because its own routines call this method.
    entity()->SetActive(false);
}

// ---- contact: the sea, a boat or an island fails the dive -------------------------------------------------

void SkyDiver::OnContactBegan(const vk::Collision& c) { Touched(c.entity); }
void SkyDiver::OnTriggerEntered(vk::Collider* other) { Touched(other ? other->entity() : nullptr); }

void SkyDiver::Touched(vk::Entity* other) {
    if (!other || landed_) return;  // the mission's end is decided once
    const char* where = other->CompareTag("Water") ? "water" : other->CompareTag("Boat") ? "boat"
                      : other->CompareTag("Island") ? "island" : nullptr;
    // Contact with anything that has none of the three tags is ignored, including the ground,
    // which the downward rays detect instead.
    if (!where) return;
    landed_ = true;
    vk::World::Current().Trace("touchdown", vk::Value::Object({{"where", where}}));
    if (!uiController) uiController = vk::FindFirst<SkyDiverUI>();
    if (uiController) uiController->levelFail();
}

// ---- animation and effect ------------------------------------------------------------------------------

void SkyDiver::SetAnimBool(const std::string& name, bool value) {
    // Without an animator the animation calls do nothing, so the states can run on a diver that
    // has none.
    if (anim) anim->SetBool(name, value);
}
void SkyDiver::SetAnimFloat(const std::string& name, float value) {
    if (anim) anim->SetFloat(name, value);
}
void SkyDiver::JumpAniamtion(bool isJump) { SetAnimBool(jumpString, isJump); }
void SkyDiver::ParachuteAniamtion(bool isParachute) { SetAnimBool(parachuteString, isParachute); }
void SkyDiver::GroundAnimation(bool isGround) { SetAnimBool(groundString, isGround); }
void SkyDiver::CoverAnimation(bool isCover) { SetAnimBool(coverString, isCover); }
void SkyDiver::HorizontalAnimation(float xValue) { SetAnimFloat(horizontalString, xValue); }
void SkyDiver::VerticalAnimation(float yValue) { SetAnimFloat(verticalString, yValue); }

void SkyDiver::FlayerEffect(bool isEffect) {
    if (flayerEffect) flayerEffect->SetActive(isEffect);
}

}  // namespace SkyDiver
