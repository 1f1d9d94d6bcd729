/*
 * Finds the component that takes damage for a struck object by searching it and then its parents,
 * and checks the object's own tag for a head hit.
 */
#include "platform/kit/DamageReceiver.h"

#include "platform/object/Entity.h"

namespace vk {

DamageReceiver* FindDamageReceiver(const Entity* struck) {
    for (const Transform* t = struck ? struck->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->entity()->components()) {
            if (c->IsDestroyRequested()) continue;
            auto* receiver = dynamic_cast<DamageReceiver*>(c.get());
            if (!receiver) continue;
            // A receiver that isn't a Behaviour skips the enabled check.
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            return receiver;
        }
    }
    return nullptr;
}

bool IsHeadTag(const Entity* struck) {
    return struck && (struck->CompareTag("Head") || struck->CompareTag("EnemyHead"));
}

}  // namespace vk
