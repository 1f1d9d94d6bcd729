#pragma once
// NavMeshSettings: the agent size and voxel resolution the scene's navigation mesh is built
// for. At most one per scene; without one the defaults below apply. Read by the mesh build.
#include "platform/object/Component.h"

namespace vk {

class NavMeshSettings : public Component {
public:
    float agentRadius = 0.4f;  ///< Scene units kept clear of walls and ledges.
    float agentHeight = 1.8f;  ///< Scene units of headroom a place needs to count as walkable.
    float agentClimb = 0.4f;   ///< Highest step, scene units.
    float agentSlope = 45.f;   ///< Steepest walkable incline, degrees.
    float cellSize = 0.2f;     ///< Horizontal voxel size, scene units: smaller is finer and slower to build.
    float cellHeight = 0.1f;   ///< Vertical voxel size, scene units.
};

}  // namespace vk
