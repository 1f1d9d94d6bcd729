/*
 * Turns pointer or mouse-axis movement into accumulated yaw and pitch, mixes recoil in, and writes
 * the result to the camera unless the view is third-person. Start has to run first: it fixes the
 * base rotation that yaw and pitch are applied to and loads the saved speed. Each frame then keeps
 * a fixed order: read input, add it, absorb recoil, clamp, build the quaternions, smooth. Turning
 * uses sensitivityAmt, while sensitivity is the fallback when no speed is saved.
 */
#include "player/SmoothMouseLook.h"

#include <cmath>

#include "core/GameSettings.h"
#include "core/SavedKeys.h"
#include "platform/input/Input.h"
#include "platform/kit/CameraControl.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "player/InputControl.h"

using namespace vk;

VORNEK_REFLECT(SmoothMouseLook, BASE(vk::MouseLook),
    FIELD(InputComponent), FIELD(playerObj), FIELD(FPSPlayerComponent), FIELD(minimumX), FIELD(maximumX),
    FIELD(smoothSpeed), FIELD(myTransform), FIELD(invertVerticalLook), FIELD(useLimit), FIELD(canMouseLook),
    FIELD(OnUI), METHOD(SetSensitiviy), METHOD(SetetXLimit), METHOD(allowAim));

float SmoothMouseLook::getSensitivity() const {
    return math::Clamp(SaveStore::GetFloat(SavedKeys::Sensitivity, sensitivity), kMinSensitivity, kMaxSensitivity);
}

float SmoothMouseLook::StoredSensitivity() {
    return math::Clamp(SaveStore::GetFloat(SavedKeys::Sensitivity, SavedKeys::SensitivityLookDefault), kMinSensitivity,
                       kMaxSensitivity);
}

void SmoothMouseLook::SetSensitiviy(float value) {
    sensitivity = sensitivityAmt = value;
    SaveStore::SetFloat(SavedKeys::Sensitivity, value);
}

void SmoothMouseLook::SetetXLimit() {
    if (useLimit) {
        float yaw = myTransform ? myTransform->LocalEulerDegrees().y : 0.f;
        // Shifts the limits rather than setting them: -60 to 60 with a local yaw of 90 becomes 30
        // to 150, so a second call would shift them again.
        minimumX += yaw;
        maximumX += yaw;
    } else {
        minimumX = -360.f;
        maximumX = 360.f;
    }
}

void SmoothMouseLook::setMouseData(Vec2 data) {
    pointerX = data.x / 10.f;
    pointerY = data.y / 10.f;
}

// The remainder is taken before the limits apply, so 370 becomes 10 and -370 becomes -10.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
    return math::Clamp(std::fmod(angle, 360.f), min, max);
}

void SmoothMouseLook::Start() {
    CameraControl* cam = GetComponentInParent<CameraControl>();
    if (!cam) cam = FindFirst<CameraControl>();
    if (cam) playerObj = cam->playerObj;
    if (playerObj) {
        InputComponent = playerObj->GetComponent<InputControl>();
        FPSPlayerComponent = playerObj->GetComponent<FPSPlayer>();
    }
    if (auto* body = GetComponent<Rigidbody>()) body->constraints = BodyFreeze::FreezeRotation;
    myTransform = transform();
    Transform* parent = transform()->parent();
    Vec3 e = parent ? parent->EulerDegrees() : Vec3{};
    originalRotation = Quat::Euler(e.x, e.y, 0.f);
    sensitivity = sensitivityAmt = getSensitivity();
    if (SaveStore::HasKey(SavedKeys::LookInvert)) invertVerticalLook = GameSettings::InvertLook();
    CallLater("SetetXLimit", 0.1f);
}

void SmoothMouseLook::Update() {
    if (!canMouseLook) return;
    if (OnUI) {
        mouseX = pointerX;
        mouseY = pointerY;
    } else {
        mouseX = Input::RawAxisValue("Mouse X");
        mouseY = Input::RawAxisValue("Mouse Y");
    }
    // Leaves the angles untouched while time stands still; the smoothing below also divides by
    // timeScale.
    if (!(Time::timeScale > 0.f) || !(Time::smoothDeltaTime > 0.f)) return;

    float previousYaw = rotationX;
    if (!dzAiming) {
        rotationX += mouseX * sensitivityAmt * Time::timeScale;
        rotationY += (invertVerticalLook ? -mouseY : mouseY) * sensitivityAmt * Time::timeScale;
    }
    if (recoilY > maximumY - mouseY * sensitivityAmt * Time::timeScale) {
        rotationY += recoilY;
        recoilY = 0.f;
    }
    if (recoilX > maximumX - mouseX * sensitivityAmt * Time::timeScale) {
        rotationX += recoilX;
        recoilX = 0.f;
    }
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    // The limits move by the recoil so that the sum stays in range: with a maximumY of 80 and a
    // recoilY of 5, rotationY stops at 75.
    rotationY = ClampAngle(rotationY, minimumY - recoilY, maximumY - recoilY);
    inputY = rotationY + recoilY;
    xQuat = Quat::AngleAxis(rotationX + recoilX, Vec3::up());
    yQuat = Quat::AngleAxis(rotationY + recoilY, Vec3::left());
    horizontalDelta = math::AngleDifference(previousYaw, rotationX);
    if (thirdPerson) return;

    Quat target = originalRotation * xQuat * yQuat;
    // At timeScale 1 and 60 frames a second the default step is 0.35 × 1/60 × 60 = 0.35 of the
    // remaining turn; dividing by timeScale keeps that pace in slow motion. Within 0.1 s of
    // playerMovedTime the camera takes the target at once.
    Quat r = Time::time - playerMovedTime > 0.1f
                       ? Quat::Slerp(transform()->rotation(), target,
                                           smoothSpeed * Time::smoothDeltaTime * 60.f / Time::timeScale)
                       : target;
    Vec3 e = r.EulerDegrees();
    transform()->SetRotation(Quat::Euler(e.x, e.y, 0.f));
}
