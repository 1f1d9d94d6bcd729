// MeshRenderer: data only; the window's scene pass draws it (see SceneRenderer.cpp).
#include "platform/render/MeshRenderer.h"


#include "platform/runtime/Reflection.h"

namespace vk {

const char* const MeshRenderer::kMeshNames[6] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

bool MeshRenderer::HasKnownMesh() const {
    for (const char* n : kMeshNames)
        if (mesh == n) return true;
    return false;
}

VORNEK_REFLECT(MeshRenderer, FIELD(mesh), FIELD(material), FIELD(castShadows), FIELD(receiveShadows));

}  // namespace vk
