// NavMeshSettings: build parameters of the scene's navigation mesh. See NavMeshSettings.h.
#include "platform/nav/NavMeshSettings.h"

#include "platform/runtime/Reflection.h"

namespace vk {

VORNEK_REFLECT(NavMeshSettings,
    FIELD(agentRadius, Above(0)), FIELD(agentHeight, Above(0)), FIELD(agentClimb), FIELD(agentSlope),
    FIELD(cellSize, Above(0)), FIELD(cellHeight, Above(0)));

}  // namespace vk
