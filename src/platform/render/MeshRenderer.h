#pragma once
// MeshRenderer: draws one of the built-in meshes with a material at its object's transform.
// Every enabled renderer on an active object is drawn by each camera whose culling mask
// holds the object's layer. Needs nothing else on its object.
#include <string>

#include "platform/object/Component.h"
#include "platform/render/Material.h"

namespace vk {

class MeshRenderer : public Behaviour {
public:
    /// Built-in mesh: "Cube" (1 unit), "Sphere" (diameter 1), "Capsule" (2 high, diameter 1),
    /// "Cylinder" (2 high, diameter 1), "Plane" (10 × 10, facing up), "Quad" (1 × 1, facing −z).
    std::string mesh = "Cube";
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    /// True when `mesh` names a built-in mesh.
    bool HasKnownMesh() const;
    /// Names accepted by `mesh`.
    static const char* const kMeshNames[6];

};

}  // namespace vk
