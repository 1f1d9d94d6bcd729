// SkinnedMeshRenderer: registered under its own name so scenes and scripts can name it.
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/runtime/Reflection.h"

namespace vk {

VORNEK_REFLECT(SkinnedMeshRenderer, BASE(MeshRenderer));

}  // namespace vk
