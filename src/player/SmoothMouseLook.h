#pragma once
// SmoothMouseLook: the look component on the player's camera. Turns finger drags on the aim
// area (or the mouse axes) into yaw and pitch with the player's saved sensitivity, adds the
// kit's recoil, clamps pitch and optional start-relative yaw limits, and in first-person
// view rotates the camera with smoothing (third-person: the kit's camera uses the angles).
#include "platform/kit/MouseLook.h"
#include "platform/object/Ref.h"

namespace vk {
class FPSPlayer;
}
class InputControl;

class SmoothMouseLook : public vk::MouseLook {
public:
    vk::Ref<InputControl> InputComponent;
    vk::Ref<vk::Entity> playerObj;
    vk::Ref<vk::FPSPlayer> FPSPlayerComponent;
    // sensitivity, sensitivityAmt, minimumY/maximumY, rotationX/Y, quaternions, inputY,
    // originalRotation, recoil, dzAiming, thirdPerson, playerMovedTime: vk::MouseLook.
    float minimumX = -360.f;
    float maximumX = 360.f;
    float horizontalDelta = 0.f;
    float smoothSpeed = 0.35f;
    vk::Ref<vk::Transform> myTransform;
    bool invertVerticalLook = false;
    bool useLimit = false;
    float mouseX = 0.f;
    float mouseY = 0.f;
    bool canMouseLook = false;
    bool OnUI = false;
    float pointerX = 0.f;
    float pointerY = 0.f;

    /// The look speeds a stored "Sensitivity" may hold (the pause and settings sliders' range × 5).
    static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 15.f;
    /// Saved "Sensitivity" (clamped to the range), or the current `sensitivity` when none is saved.
    float getSensitivity() const;
    /// Saved "Sensitivity" clamped to the range, or the look's default speed (4) when none is saved.
    static float StoredSensitivity();
    /// Applies and saves a look speed.
    void SetSensitiviy(float value);
    /// Makes the yaw limits relative to the camera's local yaw now (with useLimit).
    void SetetXLimit();
    void setMouseData(vk::Vec2 data);
    void allowAim(bool allow) { canMouseLook = allow; }
    /// angle's remainder of a division by 360 (sign kept), clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void Update() override;
};
