#pragma once
// Collider: the shape an object has for physics — contacts, triggers, ray casts and overlap
// queries. Without a Rigidbody above it the collider is static and follows its transform when
// moved; under one it moves with that body. Concrete shapes: BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider. Registers with PhysicsWorld while enabled on an active object.
#include <cstdint>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/physics/Bounds.h"

namespace vk {

class PhysicsWorld;
class Rigidbody;
struct ColliderBinding;  // PhysicsWorld's record of a registered collider

/// The convex primitives a MeshCollider can be built from (the engine's primitive meshes).
enum class MeshPrimitive : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Plane };

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// Triggers report OnTriggerEntered/Exit and never push anything.
    bool isTrigger = false;

    /// The body this collider moves with (nearest enabled Rigidbody on this object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider; empty (zero size at the object) while not in the physics world.
    Bounds bounds() const;
    /// True while registered with the physics world (enabled on an active object).
    bool isInWorld() const { return binding_ != nullptr; }

    /// Geometry of a collider in its object's local space, before scale. PhysicsWorld reads
    /// it when the collider registers and again each step, rebuilding the shape on a change.
    struct Shape {
        enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        Vec3 center;                      ///< Local offset of the shape's middle.
        Vec3 size = Vec3::one();       ///< Box: full size on each local axis.
        float radius = 0.5f;                 ///< Sphere, capsule.
        float height = 2.f;                  ///< Capsule: end to end, caps included.
        int direction = 1;                   ///< Capsule: axis 0 = x, 1 = y, 2 = z.
        MeshPrimitive mesh = MeshPrimitive::Cube;  ///< Mesh.
        bool operator==(const Shape&) const = default;
    };
    virtual Shape shape() const = 0;

    // Lifecycle: join the physics world while enabled on an active object.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    ColliderBinding* binding_ = nullptr;  // owned by world_; nullptr while not registered
};

}  // namespace vk
