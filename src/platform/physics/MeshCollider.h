#pragma once
// MeshCollider: a convex collider shaped like one of the engine's primitive meshes, named by
// `mesh` ("cube", "sphere", "capsule", "cylinder", "plane"). Used where a loose prop needs a
// collider matching its model (a dropped gun). An unknown name is reported and built as a cube.
#include <string>

#include "platform/physics/Collider.h"

namespace vk {

class MeshCollider : public Collider {
public:
    /// Primitive the shape is made from. Unit sizes: cube 1, sphere 1 across, capsule and
    /// cylinder 2 tall (y) and 1 across, plane 10 × 10 in x/z with its surface at y = 0.
    std::string mesh = "cube";
    /// Kept for scene files written for other tools: every mesh collider here is convex.
    bool convex = true;

    Shape shape() const override;
    void OnEnable() override;
    /// The primitive `mesh` names; false (and Cube) for an unknown name.
    static bool ParsePrimitive(const std::string& name, MeshPrimitive& out);

private:
    std::string reportedMesh_;  // the bad name already reported, so re-enabling does not repeat it
};

}  // namespace vk
