#include "enemies/SpawnHidden.h"

#include "platform/runtime/World.h"

namespace Vornek {

vk::Entity* SpawnHidden(vk::Entity* original, vk::Vec3 position, vk::Quat rotation) {
    if (!original) return nullptr;
    if (original->activeInHierarchy()) {
        // A live template wakes its copy at once; hide the copy straight after.
        vk::Entity* copy = vk::Spawn(original, position, rotation);
        if (copy) copy->SetActive(false);
        return copy;
    }
    // A template that does not run (a prefab, or a hidden scene object) is copied with its
    // own flag cleared, so the copy is born inactive and wakes only when shown.
    const bool wasActive = original->activeSelf();
    original->SetActive(false);
    vk::Entity* copy = vk::Spawn(original, position, rotation);
    original->SetActive(wasActive);
    return copy;
}

}  // namespace Vornek
