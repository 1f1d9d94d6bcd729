/*
 * Schedules the removal once, in Start, so later changes to either field do nothing.
 */
#include "enemies/RagdollManager.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(RagdollManager, FIELD(destroy), FIELD(destroyTime));

void RagdollManager::Start() {
    if (destroy) vk::Object::Destroy(entity(), destroyTime);
}

}  // namespace Vornek
