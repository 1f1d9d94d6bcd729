/*
 * Gives each object its id and liveness token and passes removal and scene-keeping requests to the
 * current World; a null pointer is ignored.
 */
#include "platform/object/Object.h"

#include <atomic>

#include "platform/runtime/World.h"

namespace vk {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), token_(std::make_shared<LifeToken>()) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delaySeconds) {
    if (obj) World::Current().Destroy(obj, delaySeconds);
}
void Object::DestroyAtOnce(Object* obj) {
    if (obj) World::Current().DestroyAtOnce(obj);
}
void Object::KeepAcrossScenes(Object* obj) {
    Entity* go = dynamic_cast<Entity*>(obj);
    if (!go) {
        // A component is not kept by itself: its entity is passed on instead.
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->entity();
    }
    if (go) World::Current().KeepAcrossScenes(go);
}

}  // namespace vk
