#pragma once
// Copies a template so that the copy starts hidden: none of its components wakes until the
// caller shows it (a helicopter's soldier is set up as a commando first; parked aircraft
// wait for their first flight).
#include "platform/object/Entity.h"
#include "platform/object/Math.h"

namespace Vornek {

/// A hidden copy of `original` at `position`, `rotation`; nullptr without a template.
vk::Entity* SpawnHidden(vk::Entity* original, vk::Vec3 position, vk::Quat rotation);

}  // namespace Vornek
