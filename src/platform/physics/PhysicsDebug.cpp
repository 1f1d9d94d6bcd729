// PhysicsDebug: hands the window's overlay the physics world's wireframes.
#include "platform/physics/PhysicsDebug.h"

#include "platform/physics/PhysicsWorld.h"

namespace vk::PhysicsDebug {

// Passes debug requests to the physics world if there is one, and creates it only when ray
// recording is switched on.
void Collect(std::vector<PhysicsDebugLine>& out, bool colliders, bool rays) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->CollectDebugLines(out, colliders, rays);
}

void SetRecordRays(bool on) {
    // Switching off needs no world, since none means nothing records.
    if (PhysicsWorld* w = on ? &PhysicsWorld::Get() : PhysicsWorld::Find()) w->SetRecordRays(on);
}

bool recordRays() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->recordRays();
}

}  // namespace vk::PhysicsDebug
