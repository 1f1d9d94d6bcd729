#pragma once
// PlayerWalker: moves and turns the player object. While a cover path drives the player
// (`isWalkingForCover`, the navigation agent moving a kinematic body) it only turns the
// player toward `coverRotation`; otherwise it turns the player to the view's heading and,
// outside cover-path play, walks the rigid body from the input's movement axes. It owns
// the stance: each rising edge of the input's crouch flag toggles crouching, which lowers
// the capsule and the camera. Needs a Rigidbody and a CapsuleCollider on its object.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class CapsuleCollider;
class FPSInput;
class FPSPlayer;
class MouseLook;
class Rigidbody;

class PlayerWalker : public Behaviour {
public:
    /// The cover path is moving the player: turn toward coverRotation, ignore movement input.
    bool isWalkingForCover = false;
    /// Rotation the player turns to while isWalkingForCover.
    Quat coverRotation;
    /// The mission plays a cover path: the movement axes never walk the player (the path
    /// and its agent do). Off: free movement from the axes when not walking for cover.
    bool coverPathMode = false;

    float walkSpeed = 4.f;        ///< Units per second.
    float sprintSpeed = 6.5f;     ///< Units per second while sprintHold.
    float crouchSpeed = 2.f;      ///< Units per second while crouched.
    float acceleration = 20.f;    ///< Units per second² toward the wanted ground velocity.
    float turnSpeed = 540.f;      ///< Degrees per second the player turns toward its heading.
    float jumpSpeed = 5.f;        ///< Units per second upward at a jump.
    float standingHeight = 1.8f;  ///< Capsule height standing (crouching uses crouchingHeight).
    float crouchingHeight = 1.1f;
    /// Lowest alignment of the ground normal with up that counts as ground.
    float groundNormalMinY = 0.6f;

    Ref<FPSInput> input;    ///< Found on the object when not set.
    Ref<MouseLook> look;    ///< The view whose heading the player turns to; found in the scene when not set.
    Ref<Rigidbody> rb;      ///< Found on the object.
    Ref<CapsuleCollider> capsule;

    bool crouched() const { return crouched_; }
    /// Sets the stance at once (the crouch flag's edges toggle it).
    void SetCrouched(bool on);
    /// Standing on ground at the last physics step.
    bool grounded() const { return grounded_; }
    /// Horizontal speed of the body, units per second (agent-driven or physics-driven).
    float planarSpeed() const { return planarSpeed_; }
    /// 0 standing, 1 moving, 2 crouched: the value the body's animation reads as "MoveState".
    int moveState() const;

    void OnCreate() override;
    void Update() override;
    void OnFixedStep() override;

private:
    bool crouched_ = false;
    bool grounded_ = true;
    bool lastCrouchHold_ = false;
    bool lastJumpPress_ = false;
    float planarSpeed_ = 0.f;
    Vec3 lastPosition_;
    bool havePosition_ = false;
};

}  // namespace vk
