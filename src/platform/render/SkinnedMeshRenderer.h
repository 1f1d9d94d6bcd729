#pragma once
// SkinnedMeshRenderer: a mesh renderer for character bodies. It draws like MeshRenderer (the
// body's pose comes from its bones' transforms, which the animation module moves); kept as
// its own type so scripts can hold lists of body meshes and swap their materials' textures.
#include "platform/render/MeshRenderer.h"

namespace vk {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    SkinnedMeshRenderer() { mesh = "Capsule"; }
};

}  // namespace vk
