#include "player/LadderClimb.h"

#include "platform/kit/FPSInput.h"
#include "platform/object/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(LadderClimb, FIELD(climbSpeed), FIELD(pushNeeded));

void LadderClimb::OnTriggerEntered(vk::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    auto* body = other->GetComponentInParent<vk::Rigidbody>();
    auto* input = other->GetComponentInParent<vk::FPSInput>();
    if (!body || !input) return;
    body_ = body;
    input_ = input;
}

void LadderClimb::OnTriggerLeft(vk::Collider* other) {
    if (other && body_ && other->GetComponentInParent<vk::Rigidbody>() == body_.get()) {
        body_.reset();
        input_.reset();
        climbing_ = false;
    }
}

void LadderClimb::OnDisable() {
    body_.reset();
    input_.reset();
    climbing_ = false;
}

// Runs every physics step while the player is in the volume. Only the vertical speed is set:
// the walker keeps steering the body, so pushing on at the top steps off the ladder.
void LadderClimb::OnFixedStep() {
    climbing_ = false;
    if (!body_ || !input_ || body_->kinematic) return;
    if (input_->MoveInput().y < pushNeeded) return;
    // Forward means toward the ladder: one walking off it (facing away) is not lifted.
    vk::Vec3 facing = body_->transform()->forward(), ahead = transform()->forward();
    facing.y = ahead.y = 0.f;
    if (vk::Vec3::Dot(facing.normalized(), ahead.normalized()) < 0.5f) return;
    vk::Vec3 v = body_->velocity();
    v.y = climbSpeed;
    body_->SetVelocity(v);
    climbing_ = true;
}
