/*
 * Runs the helicopter as coroutines that share the public state fields. Fly starts the flight
 * routine, which waits, climbs to a midpoint height, heads for the drop point and then calls the
 * diver's ReadyForJump. The blades and the doors each have a routine of their own, restarted by
 * WingsRotation and OpenDoor, so a new request replaces the running one. The flight reads its
 * stage from currentState, so a restarted flight carries on from the stored stage rather than from
 * Idle.
 */
#include "modes/SkyDiverHelicopter.h"

#include "core/ScreenFader.h"
#include "modes/SkyDiver.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/Time.h"

namespace SkyDiver {

using vk::Time;
using vk::Vec3;

VORNEK_REFLECT(SkyDiverHelicopter,
    FIELD(currentState), FIELD(cameraPosition), FIELD(targetPostion), FIELD(playerHoldingPoint), FIELD(ladder),
    FIELD(speed), FIELD(wings), FIELD(upPosition), FIELD(currentSpeed), FIELD(isWingsRotate), FIELD(isDoorAnimator),
    FIELD(doors), FIELD(doorAnimator), FIELD(doorOpenCloseSpeed), FIELD(isDone), FIELD(isOpen), FIELD(tempDoorSpeed),
    METHOD(WingsRotation), METHOD(OpenDoor), METHOD(Fly), METHOD(Rotation), METHOD(Controller),
    METHOD(AutomaticDoorSystem));

void SkyDiverHelicopter::OnCreate() {
    if (SkyDiver* diver = SkyDiver::Instance()) diver->heliController = this;
}

// ---- rotors ------------------------------------------------------------------------------------

void SkyDiverHelicopter::WingsRotation(bool isTrue) {
    isWingsRotate = isTrue;
    RestartRoutine("Rotation", Rotation());
}

// Stopping lets one more turn happen: the flag is read after the step.
vk::Routine SkyDiverHelicopter::Rotation() {
    for (;;) {
        co_await vk::NextFrame();
        for (auto& w : wings)
            if (w.wingTransform) w.wingTransform->Rotate(w.rotation * Time::deltaTime);
        if (!isWingsRotate) co_return;
    }
}

// ---- door ----------------------------------------------------------------------------------------

void SkyDiverHelicopter::OpenDoor(bool open) {
    // Cleared before the restart, because a flag left over from the last motion would end the new
    // routine after its first frame.
    isDone = false;
    isOpen = open;
    if (isDoorAnimator) {
        if (doorAnimator) doorAnimator->SetBool("IsOpen", open);
        return;
    }
    tempDoorSpeed = 0.f;
    RestartRoutine("AutomaticDoorSystem", AutomaticDoorSystem());
}

// The progress grows once per door handled; the routine ends only when a door's angles read
// back exactly as the end angles (an equivalent angle keeps it holding there).
vk::Routine SkyDiverHelicopter::AutomaticDoorSystem() {
    for (;;) {
        for (auto& d : doors) {
            if (!d.doorTransform) continue;
            // Progress is shared by the doors and reaches the end angles at 20. At speed 6 one
            // door needs about 3.3 seconds; two doors add to it twice a frame and need half that.
            tempDoorSpeed += Time::deltaTime * speed;
            const Vec3 from = isOpen ? d.closeAngle : d.openAngle;
            const Vec3 to = isOpen ? d.openAngle : d.closeAngle;
            d.doorTransform->SetLocalEulerDegrees(Vec3::Lerp(from, to, tempDoorSpeed / 20.f));
            if (d.doorTransform->LocalEulerDegrees() == to) isDone = true;
        }
        co_await vk::NextFrame();
        if (isDone) co_return;
    }
}

// ---- flight ------------------------------------------------------------------------------------------

void SkyDiverHelicopter::Fly() { RestartRoutine("Controller", Controller()); }

// The Lerp factor is the step length over the remaining distance, which gives a constant pace
// instead of an easing one. With speed 6 and a fixed step of 0.02 each call covers 0.12 units. The
// d > 0 test avoids a division by zero at the goal, and arrival means closer than 0.0001 units.
bool SkyDiverHelicopter::MoveToward(Vec3 goal) {
    vk::Transform* t = transform();
    const float d = Vec3::Distance(t->position(), goal);
    if (d > 0.f) t->SetPosition(Vec3::Lerp(t->position(), goal, Time::fixedDeltaTime / d * speed));
    return (t->position() - goal).lengthSquared() < 1e-8f;
}

vk::Routine SkyDiverHelicopter::Controller() {
    for (;;) {
        SkyDiver* diver = SkyDiver::Instance();
        vk::Transform* t = transform();
        switch (currentState) {
        case States::Idle: {
            const Vec3 p = t->position();
            const float top = targetPostion ? targetPostion->position().y : p.y;
            // Halfway up to the drop point's height: from y 10 with the drop point at y 50 the
            // climb ends at y 30. Without a drop point the climb has no height.
            upPosition = {p.x, p.y + (top - p.y) * 0.5f, p.z};
            co_await vk::Seconds(2.5f);
            currentState = States::Fly;
            break;
        }
        case States::Fly:
            if (diver) diver->ObjectLookAt(t);
            if (MoveToward(upPosition)) {
                currentState = States::Target;
                const Vec3 ahead = targetPostion ? targetPostion->position() - t->position() : Vec3::zero();
                // A zero vector has no direction, so the previous heading is kept.
                if (ahead.lengthSquared() > 0.f) lookRotation = vk::Quat::LookAlong(ahead.normalized());
            }
            break;
        case States::Target: {
            if (diver) diver->ObjectLookAt(t);
            if (!targetPostion) break;
            const bool there = MoveToward(targetPostion->position());
            t->SetLocalRotation(vk::Quat::Lerp(t->localRotation(), lookRotation, Time::fixedDeltaTime));
            if (there) {
                if (Generic::ScreenFader* f = Generic::ScreenFader::Instance()) f->Fade();
                // The turn above closes only a fraction of the gap each frame, so the exact drop
                // attitude is set here, as the fade starts.
                t->SetLocalRotation(targetPostion->localRotation());
                if (diver) diver->ReadyForJump();
                currentState = States::Jump;
                WingsRotation(false);
            }
            break;
        }
        case States::Jump: break;
        }
        co_await vk::NextFrame();
        if (currentState == States::Jump) co_return;
    }
}

}  // namespace SkyDiver
