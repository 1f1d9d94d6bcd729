// SphereCollider: describes its ball to PhysicsWorld.
#include "platform/physics/SphereCollider.h"

#include "platform/runtime/Reflection.h"

namespace vk {

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

VORNEK_REFLECT(SphereCollider, BASE(Collider), FIELD(center), FIELD(radius, Above(0)));

}  // namespace vk
