#pragma once
// NavMesh: scene-wide queries on the navigation mesh (nearest-point sampling, path planning,
// debug outlines) and the on-demand build for worlds made in code. Game code, enemy AI and
// tools call it; the mesh itself lives in the world's NavigationWorld service.
#include <cstdint>
#include <vector>

#include "platform/object/Math.h"

namespace vk {

/// How far a path gets toward its target.
enum class NavPathStatus {
    PathComplete,  ///< Reaches the target (or the mesh point nearest to it).
    PathPartial,   ///< Ends at the reachable point nearest to the target.
    PathInvalid,   ///< No path (no mesh, start or target off the mesh, or none asked for).
};

/// Result of NavMesh::SamplePosition.
struct NavHit {
    Vec3 position{math::Infinity, math::Infinity, math::Infinity};  ///< Point on the mesh; infinite when none.
    float distance = math::Infinity;  ///< From the sampled point to `position`, scene units.
    int mask = 0;                      ///< Area bit of the polygon found (1 << area).
    bool hit = false;
};

/// A planned route: its corner points from start to end (both included).
class NavMeshPath {
public:
    std::vector<Vec3> corners;
    NavPathStatus status = NavPathStatus::PathInvalid;
    void ClearCorners() { corners.clear(); status = NavPathStatus::PathInvalid; }
};

/// One edge of a navigation polygon, for the renderer's debug overlay.
struct NavMeshDebugLine {
    Vec3 from, to;
    bool boundary = false;  ///< True on the mesh's outline (no polygon beyond the edge).
};

class NavMesh {
public:
    /// Area mask that admits every area.
    static constexpr int AllAreas = -1;

    /// Nearest point of the mesh within `maxDistance` (scene units, measured as a straight
    /// line) of `sourcePosition`, among polygons whose area bit is in `areaMask`. Fills `hit`
    /// and returns true, or returns false with `hit.hit` false when none lies that close.
    static bool SamplePosition(Vec3 sourcePosition, NavHit& hit, float maxDistance, int areaMask = AllAreas);

    /// Plans a path between two points near the mesh (within 2 units sideways, 4 up or down).
    /// Returns true with corners for a complete or partial path; false (PathInvalid, no
    /// corners) when either end is off the mesh or there is no mesh.
    static bool CalculatePath(Vec3 sourcePosition, Vec3 targetPosition, NavMeshPath& path, int areaMask = AllAreas);
    static bool CalculatePath(Vec3 sourcePosition, Vec3 targetPosition, int areaMask, NavMeshPath& path) {
        return CalculatePath(sourcePosition, targetPosition, path, areaMask);
    }

    /// Builds the mesh now from every active NavMeshSource of the loaded scenes (scene loads
    /// do this by themselves). Agents already walking stay on their way. Returns true when
    /// the mesh has at least one polygon.
    static bool Build();
    /// Drops the mesh; agents stop where they are until a mesh exists again.
    static void RemoveAllNavMeshData();

    /// True while a built mesh with polygons exists.
    static bool exists();
    static int polygonCount();
    /// Every polygon edge once, slightly above the surface. Empty without a mesh.
    static std::vector<NavMeshDebugLine> DebugLines();
};

}  // namespace vk
