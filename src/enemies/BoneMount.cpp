/*
 * Resolves the bone path once, from the parent rather than from this object, and hangs the object
 * under the result; with no parent, an empty path or no match it logs an error and leaves the
 * hierarchy alone.
 */
#include "enemies/BoneMount.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(BoneMount, FIELD(bone));

void BoneMount::Start() {
    vk::Transform* parent = transform()->parent();
    vk::Transform* target = parent && !bone.empty() ? parent->Find(bone) : nullptr;
    if (!target) {
        vk::Log::Error("ENEMY: " + entity()->name + " has no bone \"" + bone +
                            "\" below its parent to mount on; it stays where it is");
        return;
    }
    transform()->SetParent(target, false);
}

}  // namespace Vornek
