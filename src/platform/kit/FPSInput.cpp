/*
 * Gives the walker one movement vector from one of two sources, the analogue axes or the button
 * values, never a mix of both.
 */
#include "platform/kit/FPSInput.h"

#include <cmath>

#include "platform/runtime/Reflection.h"

namespace vk {

Vec2 FPSInput::MoveInput() const {
    Vec2 axes{moveX, moveY};
    // The dead zone tests the length of the pair, not each axis: 0.15 and 0.15 give about 0.21 and
    // pass the default 0.2. Clamping is per axis, so a diagonal can be longer than 1; the walker
    // shortens it.
    if (axes.length() >= deadzone) return {math::Clamp(moveX, -1.f, 1.f), math::Clamp(moveY, -1.f, 1.f)};
    return {moveXButton, moveYButton};
}

VORNEK_REFLECT(FPSInput,
    FIELD(fireHold), FIELD(reloadPress), FIELD(crouchHold), FIELD(sprintHold), FIELD(zoomHold), FIELD(grenadeHold),
    FIELD(selectNextPress), FIELD(selectPrevPress), FIELD(leftHold), FIELD(rightHold), FIELD(forwardHold),
    FIELD(backHold), FIELD(moveXButton), FIELD(moveYButton), FIELD(moveX), FIELD(moveY), FIELD(deadzone),
    FIELD(jumpPress), FIELD(proneHold), FIELD(leanLeftHold), FIELD(leanRightHold), FIELD(usePress),
    FIELD(toggleCameraPress), FIELD(meleePress), FIELD(flashlightPress), FIELD(holsterPress), FIELD(dropPress),
    FIELD(bulletTimePress), FIELD(movePress), FIELD(throwHold), FIELD(helpPress), FIELD(menuPress),
    FIELD(pausePress), FIELD(mouseWheel), FIELD(lookX), FIELD(lookY), FIELD(dpadUp), FIELD(dpadDown),
    FIELD(dpadLeft), FIELD(dpadRight));

}  // namespace vk
