// BoxCollider: describes its box to PhysicsWorld.
#include "platform/physics/BoxCollider.h"

#include "platform/runtime/Reflection.h"

namespace vk {

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

VORNEK_REFLECT(BoxCollider, BASE(Collider), FIELD(center), FIELD(size, Above(0)));

}  // namespace vk
