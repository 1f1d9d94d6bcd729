// PhysicsWorld::Impl's side of keeping Bullet and the scene in step: collision objects for
// colliders, body shapes and settings, and the per-step sync of transforms and designer fields.
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

// Each step, v ×= 1 / (1 + drag × dt); Bullet damps by v ×= (1 - d)^dt, so d follows from dt.
float BulletDamping(float drag, float dt) {
    // Setting (1 - d)^dt equal to 1 / (1 + drag × dt) gives this d. For drag 1 and dt 0.5, d = 1 -
    // 1.5^-2 = 0.556, and 0.444^0.5 = 0.667 = 1 / 1.5. The early return also avoids dividing by a
    // zero dt.
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

btVector3 FactorsOf(BodyFreeze c, BodyFreeze x, BodyFreeze y, BodyFreeze z) {
    // A frozen axis gets factor 0, which cancels its motion, and a free one 1: freezing x alone
    // gives (0, 1, 1).
    return {HasAll(c, x) ? 0.f : 1.f, HasAll(c, y) ? 0.f : 1.f, HasAll(c, z) ? 0.f : 1.f};
}

}  // namespace

BodyBinding* PhysicsWorld::Impl::NearestBody(const Collider& c) const {
    // The search starts at the collider's own object and climbs. Bodies that have no binding or
    // are about to be destroyed are passed over, so the collider falls to the next body up.
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (auto& comp : t->entity()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->binding_ && !rb->IsDestroyRequested())
                return rb->binding_;
    return nullptr;
}

btTransform PhysicsWorld::Impl::LocalPoseOn(const ColliderBinding& c, const BodyBinding& b) const {
    const Transform* bt = b.body->transform();
    const Transform* ct = c.collider->transform();
    Quat inv = Quat::Inverse(bt->rotation());
    Quat rel = (inv * ct->rotation()).normalized();
    Vec3 relPos = inv * (ct->position() - bt->position());
    // The shape offset is already in scaled units, so it is added after scaling. With an unrotated
    // body at x = 10, a collider at x = 12, centre (0,1,0), scale 2 and no offset, the pose lies
    // at (2,2,0).
    Vec3 centre = Vec3::Scale(c.desc.center, ct->worldScale()) + c.shapeOffset;
    return Pose(relPos + rel * centre, rel);
}

void PhysicsWorld::Impl::BuildColliderShape(ColliderBinding& c) {
    c.desc = c.collider->shape();
    c.builtScale = c.collider->transform()->worldScale();
    BuiltShape s = BuildShape(c.desc, c.builtScale);
    // This frees the previous shape, which Bullet may still point to. The caller must hand over
    // the new one before the world is stepped or queried again.
    c.shape = std::move(s.shape);
    c.shapeOffset = s.offset;
}

void PhysicsWorld::Impl::MakeOwnObject(ColliderBinding& c, BodyBinding* body) {
    c.body = body;
    c.ownerBody = body;
    c.trigger = c.collider->isTrigger;
    c.layer = c.collider->entity()->layer;
    c.owner = c.collider->entity();
    c.ownObject = std::make_unique<btCollisionObject>();
    c.object = c.ownObject.get();
    // The cast to Proxy comes before the pointer becomes void*, since a base and its derived
    // object need not share an address.
    c.ownObject->setUserPointer(static_cast<Proxy*>(&c));
    c.ownObject->setCollisionShape(c.shape.get());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.ownObject->setCollisionFlags(flags);
    const Transform* t = c.collider->transform();
    c.lastPos = t->position();
    c.lastRot = t->rotation();
    c.lastScale = t->worldScale();
    if (body) {
        c.motion = body->motion;
        c.localPose = LocalPoseOn(c, *body);
        c.ownObject->setWorldTransform(BodyPose(*body) * c.localPose);
        body->riders.push_back(&c);
    } else {
        c.motion = Motion::Static;
        c.ownObject->setWorldTransform(WorldPoseOf(c, c.lastPos, c.lastRot, c.lastScale));
    }
    // Bullet takes an object's bounds from its shape and pose as it is added, so both are set by
    // now.
    AddObject(c.ownObject.get());
    // Wake it for a step so overlaps with sleeping neighbours are found now, not never.
    Wake(c);
}

void PhysicsWorld::Impl::DropOwnObject(ColliderBinding& c) {
    if (!c.ownObject) return;
    world.removeCollisionObject(c.ownObject.get());
    // Without this, SleepAwakened would later follow a pointer to a binding that may be gone.
    if (c.awake) std::erase(awakened, &c);
    c.awake = false;
    c.ownObject.reset();
    c.object = nullptr;
}

void PhysicsWorld::Impl::Attach(ColliderBinding& c) {
    const Transform* t = c.collider->transform();
    c.lastParent = t->parent();
    c.lastRoot = t->root();
    c.hierarchySeen = Transform::hierarchyVersion();
    BodyBinding* body = NearestBody(*c.collider);
    // Solid colliders merge into the body's shape. Triggers stay apart because the
    // no-contact-response flag holds for a whole object and would make the entire body pass
    // through things.
    if (body && !c.collider->isTrigger) {
        c.body = body;
        c.ownerBody = body;
        c.trigger = false;
        c.layer = c.collider->entity()->layer;
        c.owner = c.collider->entity();
        c.motion = body->motion;
        body->solids.push_back(&c);
        RebuildBody(*body);
    } else {
        MakeOwnObject(c, body);
    }
}

void PhysicsWorld::Impl::Detach(ColliderBinding& c) {
    BodyBinding* body = c.body;
    // Having an own object is what tells a rider or lone collider from a part of a body. Since a
    // part's body is rebuilt without it here, its shape can be replaced afterwards.
    if (c.ownObject) {
        if (body) std::erase(body->riders, &c);
        DropOwnObject(c);
    } else if (body) {
        std::erase(body->solids, &c);
        RebuildBody(*body);
    }
    c.body = nullptr;
    c.ownerBody = nullptr;
}

void PhysicsWorld::Impl::RebuildBody(BodyBinding& b) {
    RemoveBody(b);
    // The body is pointed at the empty shape before the compound is freed, so it never holds a
    // dangling shape.
    b.rb->setCollisionShape(&b.empty);
    b.compound.reset();
    if (b.solids.size() == 1) {
        ColliderBinding& only = *b.solids[0];
        only.localPose = LocalPoseOn(only, b);
        // A single collider sitting exactly on the body needs no compound, so its shape is used
        // directly. Any offset or turn needs a compound to carry the pose.
        if (only.localPose.getOrigin().length2() < 1e-12f && only.localPose.getRotation().getAngle() < 1e-6f) {
            b.rb->setCollisionShape(only.shape.get());
        }
    }
    if (!b.solids.empty() && b.rb->getCollisionShape() == &b.empty) {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderBinding* s : b.solids) {
            // Children are added in the order of solids, so child i of the compound is solids[i].
            s->localPose = LocalPoseOn(*s, b);
            b.compound->addChildShape(s->localPose, s->shape.get());
        }
        b.rb->setCollisionShape(b.compound.get());
    }
    // Inertia is worked out from the shape, so this has to follow the shape choice above.
    ApplyMass(b);
    AddBody(b);
    b.rb->activate(true);
    // Riders keep their placement relative to the body.
    for (ColliderBinding* r : b.riders) r->localPose = LocalPoseOn(*r, b);
}

void PhysicsWorld::Impl::ApplyMass(BodyBinding& b) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    b.mass = r.mass;
    b.kinematic = r.kinematic;
    b.motion = r.kinematic ? Motion::Kinematic : Motion::Dynamic;
    for (ColliderBinding* s : b.solids) s->motion = b.motion;
    for (ColliderBinding* s : b.riders) s->motion = b.motion;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (r.kinematic) {
        rb.setMassProps(0.f, btVector3(0, 0, 0));
        // Bullet marks a body static when its mass is set to zero. Writing back the flags taken
        // beforehand removes that mark and leaves only the kinematic one.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet reads zero mass as immovable, so a dynamic body keeps at least a tiny one.
        float m = std::max(r.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // A solid ball has 2/5 × m × r², here 0.4 × 0.25 = 0.1 per unit of mass.
        if (rb.getCollisionShape() == &b.empty) inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a ball of radius 0.5
        else rb.getCollisionShape()->calculateLocalInertia(m, inertia);
        rb.setMassProps(m, inertia);
        rb.setCollisionFlags(flags);
        // A plain setActivationState would not override DISABLE_DEACTIVATION, and a body that was
        // once kinematic could then never sleep.
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    ApplyConstraints(b);
    // Bullet stores gravity as a force scaled by mass, so it is set again after the mass.
    ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyConstraints(BodyBinding& b) {
    using C = BodyFreeze;
    b.constraints = b.body->constraints;
    b.rb->setLinearFactor(FactorsOf(b.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    b.rb->setAngularFactor(FactorsOf(b.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
}

void PhysicsWorld::Impl::ApplyGravity(BodyBinding& b) {
    b.pulledByGravity = b.body->pulledByGravity;
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(b.pulledByGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::ApplyDamping(BodyBinding& b, float dt) {
    b.drag = b.body->drag;
    b.angularDrag = b.body->angularDrag;
    b.dampingDt = dt;
    b.rb->setDamping(BulletDamping(b.drag, dt), BulletDamping(b.angularDrag, dt));
}

void PhysicsWorld::Impl::RefreshSettings(BodyBinding& b, float dt) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    if (r.kinematic != b.kinematic || r.mass != b.mass) {
        // Read before ApplyMass, which copies the new kinematic value into b and would hide the
        // change.
        bool toggled = r.kinematic != b.kinematic;
        RemoveBody(b);
        ApplyMass(b);
        if (toggled) {
            // A body let go by its animation starts at rest; one made kinematic stops.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
        AddBody(b);
        for (ColliderBinding* s : b.riders) Refilter(s->ownObject.get());
    }
    if (r.constraints != b.constraints) ApplyConstraints(b);
    if (r.pulledByGravity != b.pulledByGravity) ApplyGravity(b);
    if (r.drag != b.drag || r.angularDrag != b.angularDrag || dt != b.dampingDt) ApplyDamping(b, dt);
    int layer = r.entity()->layer;
    if (layer != b.layer) {
        b.layer = layer;
        // Bullet takes a body's collision group and mask when it is added, so a new layer means
        // taking it out and putting it back.
        RemoveBody(b);
        AddBody(b);
        if (!b.kinematic) rb.activate(true);
    }
}

void PhysicsWorld::Impl::SyncBody(BodyBinding& b, float dt) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    RefreshSettings(b, dt);

    const Transform* t = r.entity()->transform();
    Vec3 p = t->position();
    Quat q = t->rotation();
    // WriteBack stores the pose it wrote, so a difference here means something other than the
    // simulation moved the transform.
    bool moved = p != b.lastPos || q != b.lastRot;
    b.writeBack = false;
    if (moved || b.hasMove || b.hasTurn) {
        btTransform target = moved ? Pose(p, q) : rb.getWorldTransform();
        // A requested move or turn overrides its half of the pose; the other half comes from the
        // edited transform, or from Bullet if that did not change.
        if (b.hasMove) target.setOrigin(ToBt(b.movePos));
        if (b.hasTurn) target.setRotation(ToBt(b.moveRot));
        rb.setWorldTransform(target);
        if (!b.kinematic) {
            // Placed, not swept: keep the velocity, forget the old placement.
            rb.setInterpolationWorldTransform(target);
            rb.activate(true);
        }
        // The transform does not know about a requested move yet, so it is written back even for a
        // kinematic body.
        b.writeBack = b.hasMove || b.hasTurn;
        b.hasMove = b.hasTurn = false;
        b.lastPos = p;
        b.lastRot = q;
    }
    if (!b.kinematic) b.writeBack = b.writeBack || rb.isActive();
    b.preStepVelocity = FromBt(rb.getLinearVelocity());
}

void PhysicsWorld::Impl::SyncCollider(ColliderBinding& c) {
    Collider& col = *c.collider;
    const Transform* t = col.entity()->transform();
    // A new parent can put the collider under another body (or none). While no transform has
    // changed parents since the last look, neither has this one's parent or root.
    if (c.hierarchySeen != Transform::hierarchyVersion()) {
        c.hierarchySeen = Transform::hierarchyVersion();
        if (t->parent() != c.lastParent || t->root() != c.lastRoot) {
            BodyBinding* want = NearestBody(col);
            c.lastParent = t->parent();
            c.lastRoot = t->root();
            if (want != c.body) {
                // Detach goes first so that Bullet lets go of the old shape before building the
                // new one frees it.
                Detach(c);
                BuildColliderShape(c);
                Attach(c);
                return;
            }
        }
    }
    Vec3 scale = t->worldScale();
    bool shapeChanged = !(col.shape() == c.desc) || scale != c.builtScale;
    bool triggerChanged = col.isTrigger != c.trigger;
    int layer = col.entity()->layer;
    if (c.body && !c.ownObject) {
        // Part of a body's shape.
        if (triggerChanged) {
            Detach(c);
            BuildColliderShape(c);
            Attach(c);
        } else if (shapeChanged) {
            BuildColliderShape(c);
            // The rebuild also refreshes the poses, mass and inertia that depend on the changed
            // shape.
            RebuildBody(*c.body);
        }
        c.layer = layer;  // contacts use the body's layer; queries read the object's own
        return;
    }
    // A lone collider that switches does not come in here; it keeps its object and only has its
    // flag changed below.
    if (triggerChanged && c.body) {  // a rider turned solid: it becomes part of the body
        Detach(c);
        BuildColliderShape(c);
        Attach(c);
        return;
    }
    if (shapeChanged) {
        BuildColliderShape(c);
        c.ownObject->setCollisionShape(c.shape.get());
        if (c.body) c.localPose = LocalPoseOn(c, *c.body);
    }
    if (triggerChanged || layer != c.layer || shapeChanged) {
        c.trigger = col.isTrigger;
        c.layer = layer;
        int flags = c.ownObject->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.ownObject->setCollisionFlags(flags);
        Refilter(c.ownObject.get());
        Wake(c);
    }
    if (c.body) {
        // A trigger riding a body: follow it, awake while the body is.
        c.ownObject->setWorldTransform(BodyPose(*c.body) * c.localPose);
        if (c.body->rb->isActive()) Wake(c);
        return;
    }
    Vec3 p = t->position();
    Quat q = t->rotation();
    // A changed shape can shift the centre or offset, so the object is placed again even if the
    // transform stood still.
    if (p != c.lastPos || q != c.lastRot || shapeChanged) {
        c.lastPos = p;
        c.lastRot = q;
        c.lastScale = scale;
        c.ownObject->setWorldTransform(WorldPoseOf(c, p, q, scale));
        Wake(c);
    }
}

void PhysicsWorld::Impl::Sync(float dt) {
    // Bodies go first, because triggers riding them read the body's pose and activity in the next
    // loop.
    for (auto& b : bodies) SyncBody(*b, dt);
    // Index loop: re-attaching a collider never adds or removes bindings.
    for (std::size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyBinding& b = *bp;
        // The flag set before the step covers a body that fell asleep during it, whose final pose
        // is still needed. The activity test covers one that was woken by the step. Kinematic
        // bodies are written only after a requested move.
        if (!b.writeBack && !(b.kinematic ? false : b.rb->isActive())) continue;
        Transform* t = b.body->entity()->transform();
        const btTransform& w = b.rb->getWorldTransform();
        t->SetPosition(FromBt(w.getOrigin()));
        t->SetRotation(FromBt(w.getRotation()));
        // Read back from the transform, as storing through a parent can round the values;
        // comparing with Bullet's own would look like an edit on the next Sync.
        b.lastPos = t->position();
        b.lastRot = t->rotation();
    }
}

void PhysicsWorld::Impl::SleepAwakened() {
    for (ColliderBinding* c : awakened) {
        // Cleared along with the list, so that the flag keeps matching membership in awakened.
        c->awake = false;
        if (c->ownObject) c->ownObject->setActivationState(ISLAND_SLEEPING);
    }
    awakened.clear();
}

}  // namespace vk
