/*
 * Adds a sine offset to the saved start position, so errors never accumulate; at frequency 1, 0.5
 * s gives sin(pi/2), the full amplitude.
 */
#include "modes/Floater.h"

#include <cmath>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(Floater, FIELD(amplitude), FIELD(frequency), FIELD(posOffset), FIELD(tempPos));

void Floater::Start() { posOffset = transform()->position(); }

void Floater::OnFixedStep() {
    tempPos = posOffset;
    tempPos.y += std::sin(float(vk::Time::fixedTime) * vk::math::PI * frequency) * amplitude;
    transform()->SetPosition(tempPos);
}
