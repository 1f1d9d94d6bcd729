// Collider: joins the physics world while enabled on an active object; PhysicsWorld does the rest.
#include "platform/physics/Collider.h"

#include "platform/object/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Reflection.h"

namespace vk {

Collider::~Collider() {
    // The World calls OnDisable first; this covers a collider freed some other way, when it
    // is too late to call anyone.
    if (world_ && binding_) world_->Remove(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && binding_) return world_->BodyOf(*this);
    return entity() ? entity()->GetComponentInParent<Rigidbody>() : nullptr;
}

Bounds Collider::bounds() const {
    if (world_ && binding_) return world_->BoundsOf(*this);
    return Bounds(transform()->position(), Vec3::zero());
}

VORNEK_REFLECT(Collider, FIELD(isTrigger));

}  // namespace vk
