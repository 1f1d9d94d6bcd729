// NavMeshSource: navigation geometry marker; the build reads it. See NavMeshSource.h.
#include "platform/nav/NavMeshSource.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/runtime/World.h"

namespace vk {

VORNEK_REFLECT(NavMeshSource, FIELD(shape), FIELD(center), FIELD(size, AtLeast(0)), FIELD(walkable));

void NavMeshSource::OnCreate() {
    // The world tells only installed services that a scene has loaded; geometry in a scene
    // must find the service there when that happens.
    World::Current().ServiceOf<NavigationWorld>();
}

}  // namespace vk
