#pragma once
// CameraControl: places the player's camera each frame (OnAfterUpdate, after the player moved).
// First-person: the camera sits at the player's eyes and the look component turns it.
// Third-person: the camera orbits a pivot above the player by the look's angles, offset
// sideways and up by `thirdPersonOffset`, `thirdPersonDistance` behind, pulled in when a
// wall is in the way. It sits on the camera rig above the Camera object and switches the
// look component, the first-person weapon models and the body's visibility with the view.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class Camera;
class FPSInput;
class MouseLook;
class PlayerWalker;
class Transform;

class CameraControl : public Behaviour {
public:
    Ref<Entity> playerObj;          ///< The player object (FPSPlayer, walker, input).
    Ref<Transform> cameraTransform;     ///< The Camera's object; the first Camera below when not set.
    Ref<MouseLook> look;                ///< On the camera; found there when not set.
    /// Third-person view is on. Scene value = the view at start (the game switches it).
    bool thirdPersonView = false;
    /// Third-person: sideways (x, right positive) and upward (y) shift of the camera, units.
    Vec2 thirdPersonOffset{0.6f, 0.2f};
    /// Third-person: units behind the pivot.
    float thirdPersonDistance = 3.f;
    float pivotHeight = 1.55f;          ///< Third-person pivot above the player's origin (standing).
    float eyeHeight = 1.6f;             ///< First-person eyes above the player's origin (standing).
    float crouchDrop = 0.6f;            ///< Both heights drop by this while crouched.
    float heightSmoothing = 8.f;        ///< Rate (1/s) the crouch drop eases in.
    float wallMargin = 0.2f;            ///< Units kept between the camera and a wall behind it.
    /// Objects shown only in first-person view (the weapon view models' root).
    Ref<Entity> firstPersonOnly;

    void SwitchToFirstPerson();
    void SwitchToThirdPerson();
    bool thirdPerson() const { return thirdPersonView; }

    void Start() override;
    void OnAfterUpdate() override;

private:
    void ApplyView();
    float drop_ = 0.f;
    bool lastToggle_ = false;
};

}  // namespace vk
