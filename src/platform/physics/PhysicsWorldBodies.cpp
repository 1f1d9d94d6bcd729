// PhysicsWorld's body operations: what Rigidbody and Collider forward here (velocities, forces,
// sleeping, bounds), read from and written to the Bullet body.
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>

namespace vk {

// An unregistered collider, or one with no shape yet, yields an empty box at its transform's
// position, so callers still get a usable centre.
Bounds PhysicsWorld::BoundsOf(const Collider& c) const {
    const ColliderBinding* b = c.binding_;
    if (!b || !b->shape) return Bounds(c.transform()->position(), {});
    // Statics and riding triggers carry their own world pose; a solid part of a body has none, so
    // its pose is composed: body at (10,0,0) unrotated, local offset (0,1,0), gives (10,1,0).
    btTransform pose = b->ownObject ? b->ownObject->getWorldTransform() : impl_->BodyPose(*b->body) * b->localPose;
    btVector3 lo, hi;
    b->shape->getAabb(pose, lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& c) const {
    return c.binding_ && c.binding_->body ? c.binding_->body->body : nullptr;
}

Vec3 PhysicsWorld::Velocity(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getLinearVelocity()) : r.pendingVelocity_;
}

// While no Bullet body exists the value is parked in pendingVelocity_, which Velocity reads back.
void PhysicsWorld::SetVelocity(Rigidbody& r, Vec3 v) {
    BodyBinding* b = r.binding_;
    if (!b) { r.pendingVelocity_ = v; return; }
    // Applies pending designer changes first, so a script that clears kinematic and then sets a
    // velocity isn't turned away by the test below.
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (b->kinematic) return;  // a kinematic body's velocity comes from its motion
    // The linear factor is zero on frozen axes: (3,4,5) with factor (1,0,1) becomes (3,0,5).
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    // Bullet doesn't integrate a sleeping body, so without waking it the new velocity would move
    // nothing.
    b->rb->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getAngularVelocity()) : r.pendingAngularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& r, Vec3 w) {
    BodyBinding* b = r.binding_;
    if (!b) { r.pendingAngularVelocity_ = w; return; }
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (b->kinematic) return;
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

Vec3 PhysicsWorld::BodyPosition(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getWorldTransform().getOrigin()) : r.transform()->position();
}

Quat PhysicsWorld::BodyRotation(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getWorldTransform().getRotation()) : r.transform()->rotation();
}

// A null pointer leaves that half alone. For a registered body the target is only queued for the
// step, so BodyPosition keeps its old answer until then, and a later call replaces an earlier one.
void PhysicsWorld::MoveBody(Rigidbody& r, const Vec3* position, const Quat* rotation) {
    BodyBinding* b = r.binding_;
    if (!b) {
        if (position) r.transform()->SetPosition(*position);
        if (rotation) r.transform()->SetRotation(*rotation);
        return;
    }
    if (position) { b->hasMove = true; b->movePos = *position; }
    if (rotation) { b->hasTurn = true; b->moveRot = rotation->normalized(); }
}

void PhysicsWorld::ApplyForce(Rigidbody& r, Vec3 f, ForceKind mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    // Unlike a velocity, a force on an unregistered body is dropped, not kept for later.
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(f);
    float m = std::max(r.mass, 1e-4f);
    switch (mode) {
        case ForceKind::Force: rb.applyCentralForce(v); break;
        // Bullet divides by mass, so multiplying first cancels it: mass 2 and acceleration 3 give
        // force 6. Forces add up until the step; the impulse and velocity modes act at once.
        case ForceKind::Acceleration: rb.applyCentralForce(v * m); break;
        case ForceKind::Impulse: rb.applyCentralImpulse(v); break;
        case ForceKind::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + v * rb.getLinearFactor()); break;
    }
    rb.activate(true);
}

void PhysicsWorld::ApplyForceAtPosition(Rigidbody& r, Vec3 f, Vec3 position, ForceKind mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    // Bullet wants the lever arm from the centre of mass, in world axes.
    btVector3 rel = ToBt(position) - rb.getWorldTransform().getOrigin();
    btVector3 v = ToBt(f);
    float m = std::max(r.mass, 1e-4f);
    switch (mode) {
        case ForceKind::Force: rb.applyForce(v, rel); break;
        case ForceKind::Acceleration: rb.applyForce(v * m, rel); break;
        case ForceKind::Impulse: rb.applyImpulse(v, rel); break;
        // Goes through an impulse, not a direct velocity write, so the off-centre push also adds
        // spin.
        case ForceKind::VelocityChange: rb.applyImpulse(v * m, rel); break;
    }
    rb.activate(true);
}

void PhysicsWorld::ApplyTorque(Rigidbody& r, Vec3 t, ForceKind mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceKind::Force: rb.applyTorque(v); break;
        case ForceKind::Acceleration: {
            // Inertia × angular acceleration, in world axes.
            btMatrix3x3 invI = rb.getInvInertiaTensorWorld();
            // A zero determinant means some axis cannot turn and the matrix has no inverse, so no
            // torque is applied.
            btVector3 local = invI.determinant() != 0.f ? invI.inverse() * v : btVector3(0, 0, 0);
            rb.applyTorque(local);
            break;
        }
        case ForceKind::Impulse: rb.applyTorqueImpulse(v); break;
        case ForceKind::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor()); break;
    }
    rb.activate(true);
}

// Linear velocity plus spin × arm: spin (0,0,2) at arm (1,0,0) adds (0,2,0). Unregistered bodies
// report only the pending linear part.
Vec3 PhysicsWorld::PointVelocity(const Rigidbody& r, Vec3 worldPoint) const {
    const BodyBinding* b = r.binding_;
    if (!b) return r.pendingVelocity_;
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(worldPoint) - b->rb->getWorldTransform().getOrigin()));
}

void PhysicsWorld::SetSleeping(Rigidbody& r, bool sleep) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    if (sleep) {
        // Cleared so that a later wake doesn't resume the old motion.
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(ISLAND_SLEEPING);
    } else {
        b->rb->activate(true);
    }
}

// A body still counting down to sleep is reported as awake, as is an unregistered one.
bool PhysicsWorld::IsSleeping(const Rigidbody& r) const {
    return r.binding_ && r.binding_->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace vk
