/*
 * Switches the player between first- and third-person view and places the camera for whichever is
 * active. ApplyView fills in missing references and passes the view flag to the look component,
 * first-person objects and body. OnAfterUpdate then handles the toggle, eases the crouch drop and
 * positions the camera, so a switch shows in the same frame.
 */
#include "platform/kit/CameraControl.h"

#include "platform/kit/FPSInput.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

void CameraControl::Start() { ApplyView(); }

void CameraControl::SwitchToFirstPerson() {
    thirdPersonView = false;
    ApplyView();
}

void CameraControl::SwitchToThirdPerson() {
    thirdPersonView = true;
    ApplyView();
}

void CameraControl::ApplyView() {
    if (!cameraTransform)
        if (auto* cam = GetComponentInChildren<Camera>(true)) cameraTransform = cam->transform();
    // Needs cameraTransform, so the camera search has to come first.
    if (!look && cameraTransform) look = cameraTransform->entity()->GetComponent<MouseLook>();
    if (look) look->thirdPerson = thirdPersonView;
    if (firstPersonOnly) firstPersonOnly->SetActive(!thirdPersonView);
    if (playerObj)
        for (auto* body : playerObj->GetComponentsInChildren<ThirdPersonBody>(true)) body->SetVisible(thirdPersonView);
}

void CameraControl::OnAfterUpdate() {
    if (!playerObj || !cameraTransform) return;
    if (auto* input = playerObj->GetComponent<FPSInput>()) {
        // Switches only on the change from released to pressed; holding the button doesn't flip
        // the view every frame.
        if (input->toggleCameraPress && !lastToggle_) thirdPersonView ? SwitchToFirstPerson() : SwitchToThirdPerson();
        lastToggle_ = input->toggleCameraPress;
    }
    auto* walker = playerObj->GetComponent<PlayerWalker>();
    float wantDrop = walker && walker->crouched() ? crouchDrop : 0.f;
    // The step scales with crouchDrop, so the full drop takes 1 / heightSmoothing seconds: 0.6 at
    // 4.8 units per second is 0.125 s.
    drop_ = math::StepTowards(drop_, wantDrop, heightSmoothing * crouchDrop * Time::deltaTime);

    Transform* player = playerObj->transform();
    Quat view = look ? look->ViewRotation() : player->rotation();
    if (!thirdPersonView) {
        cameraTransform->SetPosition(player->position() + Vec3::up() * (eyeHeight - drop_));
        if (!look) cameraTransform->SetRotation(view);
        return;
    }
    Vec3 pivot = player->position() + Vec3::up() * (pivotHeight - drop_);
    Vec3 shoulder = pivot + view * Vec3{thirdPersonOffset.x, thirdPersonOffset.y, 0.f};
    Vec3 back = view * Vec3::back();
    float distance = thirdPersonDistance;
    RayHit hit;
    // Leaves out the player and enemies, so neither pulls the camera in.
    LayerMask walls{~((1u << Layers::Player) | (1u << Layers::NoRayHits) | (1u << Layers::Enemy))};
    // The ray reaches wallMargin past the camera to catch walls just behind it: with distance 3
    // and margin 0.2, a hit at 3.1 gives 2.9. The 0.2 minimum keeps the camera from passing in
    // front of the shoulder point.
    if (Physics::Raycast(shoulder, back, hit, distance + wallMargin, walls, TriggerQuery::Ignore))
        distance = std::max(0.2f, hit.distance - wallMargin);
    cameraTransform->SetPosition(shoulder + back * distance);
    cameraTransform->SetRotation(view);
}

VORNEK_REFLECT(CameraControl,
    FIELD(playerObj), FIELD(cameraTransform), FIELD(look), FIELD(thirdPersonView), FIELD(thirdPersonOffset),
    FIELD(thirdPersonDistance), FIELD(pivotHeight), FIELD(eyeHeight), FIELD(crouchDrop), FIELD(heightSmoothing),
    FIELD(wallMargin), FIELD(firstPersonOnly), METHOD(SwitchToFirstPerson), METHOD(SwitchToThirdPerson));

}  // namespace vk
