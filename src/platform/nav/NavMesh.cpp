// NavMesh: static face of the world's navigation service. See NavMesh.h.
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {
// Looked up on every call instead of being cached, so the static functions follow whichever world
// is current.
NavigationWorld& Service() { return World::Current().ServiceOf<NavigationWorld>(); }
}  // namespace

bool NavMesh::SamplePosition(Vec3 sourcePosition, NavHit& hit, float maxDistance, int areaMask) {
    return Service().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vec3 sourcePosition, Vec3 targetPosition, NavMeshPath& path, int areaMask) {
    // The service takes the mask before the path, the reverse of this overload's order.
    return Service().CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Build() {
    Scene* active = World::Current().activeScene();
    // A world made in code may have no active scene; the build still runs, under the placeholder
    // name "(none)".
    return Service().Build(active ? active->name() : std::string("(none)"), true);
}

void NavMesh::RemoveAllNavMeshData() { Service().Clear(); }
bool NavMesh::exists() { return Service().hasMesh(); }
int NavMesh::polygonCount() { return Service().polygonCount(); }
std::vector<NavMeshDebugLine> NavMesh::DebugLines() { return Service().DebugLines(); }

}  // namespace vk
