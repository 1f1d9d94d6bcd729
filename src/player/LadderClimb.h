#pragma once
// LadderClimb: the climbing volume of a ladder, its forward axis pointing into the wall. While
// the player stands in its trigger facing the ladder and pushes the movement input forward,
// it carries the player's body up at
// `climbSpeed` instead of letting it fall; once the feet clear the edge the same push carries
// the player onto the top (the volume should end a little above it). Its trigger is usually
// switched off until an EdgeClimbTriggerActivate at the ladder's foot switches it on.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Collider;
class FPSInput;
class Rigidbody;
}  // namespace vk

class LadderClimb : public vk::Behaviour {
public:
    float climbSpeed = 1.6f;     ///< Units per second upward while climbing.
    float pushNeeded = 0.3f;     ///< Forward input at which the player climbs.

    /// The player's body is being carried up this physics step.
    bool climbing() const { return climbing_; }

    void OnTriggerEntered(vk::Collider* other) override;
    void OnTriggerLeft(vk::Collider* other) override;
    void OnFixedStep() override;
    void OnDisable() override;

private:
    vk::Ref<vk::Rigidbody> body_;
    vk::Ref<vk::FPSInput> input_;
    bool climbing_ = false;
};
