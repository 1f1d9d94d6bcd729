#pragma once
// Copies a template so that the copy starts hidden: none of its components wakes until the
// caller shows it (a helicopter's soldier is set up as a commando first; parked aircraft
// wait for their first flight).
#include "platform/object/GameObject.h"
#include "platform/object/Math.h"

namespace Vornek {

/// A hidden copy of `original` at `position`, `rotation`; nullptr without a template.
vk::GameObject* SpawnHidden(vk::GameObject* original, vk::Vector3 position, vk::Quaternion rotation);

}  // namespace Vornek
