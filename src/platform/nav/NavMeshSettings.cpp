// NavMeshSettings: build parameters of the scene's navigation mesh. See NavMeshSettings.h.
#include "platform/nav/NavMeshSettings.h"

#include "platform/runtime/Reflection.h"

namespace vk {

VORNEK_REFLECT(NavMeshSettings,
    FIELD(agentRadius), FIELD(agentHeight), FIELD(agentClimb), FIELD(agentSlope), FIELD(cellSize), FIELD(cellHeight));

}  // namespace vk
