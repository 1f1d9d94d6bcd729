/*
 * Turns the player in Update and walks the body in OnFixedStep. The physics step reads what Update
 * leaves behind: crouched_ picks its speed and the transform's yaw its direction. Input counts as
 * absent while the FPSPlayer is restarting, so a freely walking body then brakes toward rest.
 * Planar speed is measured from successive positions, which makes it hold for agent-driven
 * movement too.
 */
#include "platform/kit/PlayerWalker.h"

#include "platform/kit/FPSInput.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/MouseLook.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

void PlayerWalker::OnCreate() {
    if (!input) input = GetComponent<FPSInput>();
    if (!rb) rb = GetComponent<Rigidbody>();
    if (!capsule) capsule = GetComponent<CapsuleCollider>();
    SetCrouched(false);
}

void PlayerWalker::SetCrouched(bool on) {
    crouched_ = on;
    if (!capsule) return;
    float h = on ? crouchingHeight : standingHeight;
    capsule->height = h;
    // A centre at half the height keeps the capsule's bottom at local height 0 in both stances:
    // 0.9 for 1.8, 0.55 for 1.1.
    capsule->center = {capsule->center.x, h * 0.5f, capsule->center.z};
}

int PlayerWalker::moveState() const {
    if (crouched_) return 2;
    return planarSpeed_ > 0.3f ? 1 : 0;
}

void PlayerWalker::Update() {
    if (!look) look = FindFirst<MouseLook>();
    auto* player = GetComponent<FPSPlayer>();
    bool inputLive = input && !(player && player->restarting);

    // The stance: a rising edge of the crouch flag toggles it.
    bool crouchHold = inputLive && input->crouchHold;
    if (crouchHold && !lastCrouchHold_) SetCrouched(!crouched_);
    // Dead input is stored as released, so a flag still held when input returns counts as a new
    // edge.
    lastCrouchHold_ = crouchHold;

    // Heading: the cover path's rotation while it moves the player, else the view's.
    Transform* t = transform();
    float currentYaw = t->EulerDegrees().y;
    float targetYaw = currentYaw;
    if (isWalkingForCover) targetYaw = coverRotation.EulerDegrees().y;
    else if (look) targetYaw = look->ViewYaw();
    float yaw = math::StepTowardsAngle(currentYaw, targetYaw, turnSpeed * Time::deltaTime);
    if (yaw != currentYaw) t->SetRotation(Quat::Euler(0.f, yaw, 0.f));

    // Speed over the ground, whoever moves the body (agent or physics).
    Vec3 p = t->position();
    // The first frame has no earlier position, and a zero time step keeps the last speed instead
    // of dividing by it.
    if (havePosition_ && Time::deltaTime > 0.f) {
        Vec3 d = p - lastPosition_;
        d.y = 0.f;
        planarSpeed_ = d.length() / Time::deltaTime;
    }
    lastPosition_ = p;
    havePosition_ = true;
    if (look && planarSpeed_ > 0.3f) look->playerMovedTime = Time::time;
}

void PlayerWalker::OnFixedStep() {
    if (!rb) return;
    // The ray starts 0.2 above the object's position and reaches 0.35, so ground up to 0.15 below
    // that position counts.
    Vec3 origin = transform()->position() + Vec3::up() * 0.2f;
    RayHit hit;
    LayerMask ground{~((1u << Layers::Player) | (1u << Layers::NoRayHits))};
    grounded_ = Physics::Raycast(origin, Vec3::down(), hit, 0.35f, ground, TriggerQuery::Ignore) &&
                hit.normal.y >= groundNormalMinY;

    auto* player = GetComponent<FPSPlayer>();
    bool inputLive = input && !(player && player->restarting);
    if (rb->kinematic || isWalkingForCover || coverPathMode) {
        // The jump flag is still followed here, so one held through this mode is no fresh edge
        // when walking resumes.
        lastJumpPress_ = inputLive && input->jumpPress;
        return;
    }
    Vec2 move = inputLive ? input->MoveInput() : Vec2{};
    if (move.length() > 1.f) move = move.normalized();
    float speed = crouched_ ? crouchSpeed : (inputLive && input->sprintHold ? sprintSpeed : walkSpeed);
    Quat heading = Quat::Euler(0.f, transform()->EulerDegrees().y, 0.f);
    Vec3 wanted = heading * Vec3{move.x, 0.f, move.y} * speed;
    Vec3 v = rb->velocity();
    Vec3 planar{v.x, 0.f, v.z};
    // Steers the horizontal part alone, leaving v.y to gravity and jumps. At 20 units per second²
    // a 0.02 s step changes the speed by 0.4, so going from 0 to 4 takes ten steps.
    Vec3 next = Vec3::StepTowards(planar, wanted, acceleration * Time::fixedDeltaTime);
    v.x = next.x;
    v.z = next.z;
    bool jump = inputLive && input->jumpPress;
    if (jump && !lastJumpPress_ && grounded_ && !crouched_) v.y = jumpSpeed;
    lastJumpPress_ = jump;
    rb->SetVelocity(v);
}

VORNEK_REFLECT(PlayerWalker,
    FIELD(isWalkingForCover), FIELD(coverRotation), FIELD(coverPathMode), FIELD(walkSpeed), FIELD(sprintSpeed),
    FIELD(crouchSpeed), FIELD(acceleration), FIELD(turnSpeed), FIELD(jumpSpeed), FIELD(standingHeight),
    FIELD(crouchingHeight), FIELD(groundNormalMinY), FIELD(input), FIELD(look), FIELD(rb), FIELD(capsule),
    METHOD(SetCrouched));

}  // namespace vk
