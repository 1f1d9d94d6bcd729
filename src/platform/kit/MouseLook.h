#pragma once
// MouseLook: the kit's side of the look component on the player's camera. The kit reads
// the view angles from it (the third-person camera orbit, the player's heading, the weapon
// ray) and writes recoil, aiming and view fields into it; the game's look component derives
// from it and computes the angles from touch or mouse input each frame.
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class MouseLook : public Behaviour {
public:
    float sensitivity = 4.f;     ///< Look speed chosen by the player.
    float sensitivityAmt = 4.f;  ///< Look speed in use (lowered while zoomed).
    float minimumY = -85.f;      ///< Pitch limits in degrees.
    float maximumY = 85.f;
    float rotationX = 0.f;       ///< Accumulated yaw, degrees, relative to originalRotation.
    float rotationY = 0.f;       ///< Accumulated pitch, degrees (up positive).
    float inputY = 0.f;          ///< Pitch plus vertical recoil of the last frame.
    Quat xQuat;      ///< Yaw rotation of the last frame.
    Quat yQuat;      ///< Pitch rotation of the last frame.
    Quat originalRotation; ///< Base rotation (the parent's yaw and pitch at start).
    float recoilX = 0.f;         ///< Pending recoil in degrees (the weapons set it; it recovers).
    float recoilY = 0.f;
    bool dzAiming = false;       ///< Dead-zone aiming: the look input does not rotate.
    /// Third-person view: the look computes the angles but does not rotate its transform.
    bool thirdPerson = true;
    float playerMovedTime = 0.f; ///< Game time of the player's last move (smoothing waits after it).

    /// World rotation the angles describe: originalRotation × xQuat × yQuat.
    Quat ViewRotation() const { return originalRotation * xQuat * yQuat; }
    /// World heading of the view about the vertical axis, degrees.
    float ViewYaw() const;
};

}  // namespace vk
