#pragma once
// NavMeshSource: marks an object's box or floor plate as navigation geometry. The mesh build
// (on scene load, or NavMesh::Build) reads every active source through its Transform;
// walkable tops become ground, everything else only blocks. Nothing reads it during play.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class NavMeshSource : public Behaviour {
public:
    enum class Shape {
        Box,    ///< A box of `size` around `center`: a floor slab, a crate, a wall.
        Plane,  ///< A flat rectangle `size.x` by `size.z` at `center`, facing local up.
    };
    VORNEK_ENUM_IN_CLASS(Shape, Box, Plane)

    Shape shape = Shape::Box;
    Vec3 center = Vec3::zero();  ///< In the object's local space.
    Vec3 size = Vec3::one();     ///< Local extents, scene units (Plane ignores y); scaled by the Transform.
    /// True: surfaces flatter than the slope limit are ground agents stand on. False: the
    /// geometry only blocks (a low piece within climb height of ground may still be stepped onto).
    bool walkable = true;

    /// Makes sure the world has a navigation service before the scene reports it has loaded.
    void OnCreate() override;
};

}  // namespace vk
