/*
 * Takes the heading from the combined view rotation, so the yaw in originalRotation counts along
 * with the accumulated one.
 */
#include "platform/kit/MouseLook.h"

#include "platform/runtime/Reflection.h"

namespace vk {

float MouseLook::ViewYaw() const { return ViewRotation().EulerDegrees().y; }

VORNEK_REFLECT(MouseLook,
    FIELD(sensitivity), FIELD(sensitivityAmt), FIELD(minimumY), FIELD(maximumY), FIELD(recoilX), FIELD(recoilY),
    FIELD(dzAiming), FIELD(thirdPerson), FIELD(playerMovedTime));

}  // namespace vk
