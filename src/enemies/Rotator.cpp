/*
 * Scales each turn by the frame time, so the rate holds at any frame rate.
 */
#include "enemies/Rotator.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace Vornek {

VORNEK_REFLECT(Rotator, FIELD(rotate));

void Rotator::Update() { transform()->Rotate(rotate * vk::Time::deltaTime, vk::Space::Local); }

}  // namespace Vornek
