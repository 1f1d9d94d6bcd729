// PhysicsWorld's shape building: turns a collider's description at its object's scale into the
// Bullet shape a registered collider (or a body's compound) uses.
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>
#include <cmath>

namespace vk::physics_internal {

namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vec3 MaxV(Vec3 v, float m) { return {std::max(v.x, m), std::max(v.y, m), std::max(v.z, m)}; }

// A box whose margin fits inside it: Bullet keeps the margin within the box's extents, and a
// margin larger than a half extent would turn the box inside out.
std::unique_ptr<btCollisionShape> MakeBox(Vec3 half) {
    half = MaxV(half, kMinExtent);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    float margin = std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z}));
    box->setMargin(margin);
    return box;
}

// Point clouds of the primitive meshes, for shapes scaled unevenly (an ellipsoid has no exact
// Bullet shape, so it becomes the convex hull of its points).
std::unique_ptr<btCollisionShape> MakeHull(MeshPrimitive mesh, Vec3 s) {
    auto hull = std::make_unique<btConvexHullShape>();
    auto add = [&](float x, float y, float z) { hull->addPoint(btVector3(x * s.x, y * s.y, z * s.z), false); };
    constexpr int kAround = 16, kRings = 4;  // rings per half ball, pole to equator
    for (int a = 0; a < kAround; ++a) {
        float t = 2.f * math::PI * float(a) / kAround;
        float cx = std::cos(t), cz = std::sin(t);
        if (mesh == MeshPrimitive::Cylinder) {
            add(0.5f * cx, 1.f, 0.5f * cz);
            add(0.5f * cx, -1.f, 0.5f * cz);
            continue;
        }
        // A ball of radius 0.5; the capsule's halves sit 0.5 above and below the middle.
        float shift = mesh == MeshPrimitive::Capsule ? 0.5f : 0.f;
        for (int r = 0; r <= kRings; ++r) {
            float phi = 0.5f * math::PI * float(r) / kRings;
            float ring = 0.5f * std::sin(phi), y = 0.5f * std::cos(phi);
            add(cx * ring, y + shift, cz * ring);
            add(cx * ring, -y - shift, cz * ring);
        }
    }
    hull->recalcLocalAabb();
    hull->setMargin(0.005f);
    return hull;
}

}  // namespace

BuiltShape BuildShape(const Collider::Shape& d, Vec3 scale) {
    Vec3 a = MaxV(Abs(scale), 1e-4f);
    BuiltShape out;
    switch (d.kind) {
        case Collider::Shape::Kind::Box:
            out.shape = MakeBox(Vec3::Scale(Abs(d.size), a) * 0.5f);
            break;
        case Collider::Shape::Kind::Sphere:
            out.shape = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * std::max({a.x, a.y, a.z}), kMinExtent));
            break;
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = a[axis];
            float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            float r = std::max(std::fabs(d.radius) * across, kMinExtent);
            float shaft = std::max(std::fabs(d.height) * along - 2.f * r, 0.f);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, shaft);
            else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, shaft);
            else out.shape = std::make_unique<btCapsuleShapeZ>(r, shaft);
            break;
        }
        case Collider::Shape::Kind::Mesh: {
            bool roundXZ = std::fabs(a.x - a.z) <= 1e-4f * std::max(a.x, a.z);
            switch (d.mesh) {
                case MeshPrimitive::Cube: out.shape = MakeBox(a * 0.5f); break;
                case MeshPrimitive::Sphere:
                    if (roundXZ && std::fabs(a.x - a.y) <= 1e-4f * std::max(a.x, a.y))
                        out.shape = std::make_unique<btSphereShape>(std::max(0.5f * a.x, kMinExtent));
                    else out.shape = MakeHull(MeshPrimitive::Sphere, a);
                    break;
                case MeshPrimitive::Capsule:
                    if (roundXZ) {
                        float r = std::max(0.5f * a.x, kMinExtent);
                        out.shape = std::make_unique<btCapsuleShape>(r, std::max(2.f * a.y - 2.f * r, 0.f));
                    } else {
                        out.shape = MakeHull(MeshPrimitive::Capsule, a);
                    }
                    break;
                case MeshPrimitive::Cylinder:
                    if (roundXZ) {
                        Vec3 half = MaxV({0.5f * a.x, a.y, 0.5f * a.z}, kMinExtent);
                        auto cyl = std::make_unique<btCylinderShape>(ToBt(half));
                        cyl->setMargin(std::min(0.04f, 0.5f * std::min(half.x, half.y)));
                        out.shape = std::move(cyl);
                    } else {
                        out.shape = MakeHull(MeshPrimitive::Cylinder, a);
                    }
                    break;
                case MeshPrimitive::Plane:
                    out.shape = MakeBox({5.f * a.x, kPlaneHalfThickness, 5.f * a.z});
                    out.offset = {0.f, -kPlaneHalfThickness, 0.f};
                    break;
            }
            break;
        }
    }
    return out;
}

}  // namespace vk::physics_internal
