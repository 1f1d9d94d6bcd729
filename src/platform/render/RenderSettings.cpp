// RenderSettings defaults and the RenderEnvironment component that sets them from a scene.
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderEnvironment.h"

namespace vk {

void RenderSettings::Reset() {
    const RenderEnvironment defaults;
    defaults.Write();
}

}  // namespace vk
