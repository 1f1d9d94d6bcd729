#pragma once
// Collision: what OnContactBegan/Exit hand a behaviour about the contact it is part of.
// Built by PhysicsWorld after a physics step; transient — valid only during the callback.
#include <vector>

#include "platform/object/Math.h"

namespace vk {

class Collider;
class Entity;
class Rigidbody;
class Transform;

/// One point where two colliders touch, as seen from the receiving side.
struct ContactPoint {
    Vec3 point;                    ///< World position (midway between the two surfaces).
    Vec3 normal;                   ///< Unit world direction from the other collider toward this one.
    float separation = 0.f;           ///< Distance between the surfaces; negative while they overlap.
    Collider* thisCollider = nullptr;  ///< The receiving side's collider.
    Collider* otherCollider = nullptr;
};

class Collision {
public:
    Collider* collider = nullptr;      ///< The other collider.
    Entity* entity = nullptr;  ///< The other collider's object.
    Rigidbody* rigidbody = nullptr;    ///< The other collider's body (nullptr when it is static).
    Transform* transform = nullptr;    ///< The other collider's transform.
    /// Velocity of the other body relative to this one at the moment of contact (units per second).
    Vec3 relativeVelocity;
    /// Sum of the impulses the solver applied at the contacts this step (newton-seconds).
    Vec3 impulse;
    /// Touching points (empty in OnContactEnded).
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    /// Contact i; i must be below contactCount().
    const ContactPoint& GetContact(int i) const { return contacts.at(std::size_t(i)); }
};

}  // namespace vk
