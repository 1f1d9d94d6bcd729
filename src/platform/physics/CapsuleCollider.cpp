// CapsuleCollider: describes its capsule to PhysicsWorld.
#include "platform/physics/CapsuleCollider.h"

#include "platform/runtime/Reflection.h"

namespace vk {

// Values are copied as they stand, without clamping. The size and mesh fields stay at their
// defaults, so comparing two capsule shapes depends on the copied fields alone.
Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

VORNEK_REFLECT(CapsuleCollider, BASE(Collider), FIELD(center), FIELD(radius, Above(0)), FIELD(height, Above(0)), FIELD(direction));

}  // namespace vk
