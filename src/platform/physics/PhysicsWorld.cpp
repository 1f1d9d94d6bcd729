// PhysicsWorld: the Bullet side of the physics module. Its .cpp files (this one: lifetime,
// settings, registration and the step) share PhysicsWorldInternal.h, so no platform header
// ever needs Bullet's include path.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/physics/ParticleSystem.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {

// Keeps the Bullet world in step with the scene's components. Add and Remove give each collider or
// body a binding, owned by the Impl lists and pointed to from the component, and attach colliders
// to their nearest body. Step then pulls scene changes in, simulates, writes poses back, gathers
// contacts, delivers callbacks and finally moves the particles. SyncTransforms does just the
// placement part between steps, so queries see moved objects. Callbacks can run user code that
// changes the scene, so they come after the bookkeeping they depend on.
PhysicsWorld::Impl::Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    filter.impl = this;
    // The broadphase asks this filter when it finds a new overlapping pair; pairs already in its
    // cache are not asked about again.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Sleeping objects keep their bounding boxes; moved ones are woken for a step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(gravity));
    // All bits set: at the start every layer collides with every other.
    collides.fill(0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------
// PhysicsWorld

namespace {
// The live physics world (one World, hence one of these, exists at a time): queries find it
// without a service look-up.
PhysicsWorld* g_live = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { g_live = this; }

PhysicsWorld::~PhysicsWorld() {
    // Clears the pointer only if it is still ours, so a newer world that has taken the slot stays
    // reachable.
    if (g_live == this) g_live = nullptr;
    // Components outlive us only when the World tears down services first; cut them loose so
    // their destructors do not call back into a dead world.
    for (auto& c : impl_->colliders) {
        impl_->DropOwnObject(*c);
        c->collider->binding_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->RemoveBody(*b);
        b->body->binding_ = nullptr;
        b->body->world_ = nullptr;
    }
    for (ParticleSystem* p : impl_->particleSystems) p->world_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (g_live) return *g_live;
    // Falls back to the World's service, so callers of Get always receive a reference; Find is the
    // variant that may return null.
    return World::Current().ServiceOf<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    if (g_live) return g_live;
    World* w = World::TryCurrent();
    return w ? w->service<PhysicsWorld>() : nullptr;
}

bool PhysicsWorld::IsPhysicsComponent(const Component* c) {
    return dynamic_cast<const Collider*>(c) || dynamic_cast<const Rigidbody*>(c) || dynamic_cast<const ParticleSystem*>(c);
}

bool PhysicsWorld::Receives(const Entity* go) const {
    if (!go || !go->activeSelf() || !go->activeInHierarchy() || go->IsDestroyRequested()) return false;
    // Objects in a scene being unloaded get no callbacks. The mark is lifted by the next scene
    // load or the next step.
    if (unloadingScene_ && go->scene() == unloadingScene_) return false;
    // Deactivation tells behaviours before it updates the cached flags of the objects below,
    // and destruction marks objects before it removes them: look at the parents themselves.
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
        const Entity* g = t->entity();
        if (!g->activeSelf() || g->IsDestroyRequested()) return false;
    }
    return true;
}

void PhysicsWorld::OnSceneLoaded(Scene&) { unloadingScene_ = nullptr; }
void PhysicsWorld::OnSceneUnloading(Scene& scene) { unloadingScene_ = &scene; }

int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
void PhysicsWorld::SetExactTriggerPairs(bool exact) { impl_->dispatcher.exactTriggerPairs = exact; }
int PhysicsWorld::cheapTriggerPairsMade() const { return impl_->dispatcher.overlapPairsMade; }

// ---- settings ----

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) {
        impl_->ApplyGravity(*b);
        // A sleeping body would not feel the new gravity until something touched it, so the ones
        // gravity pulls are woken.
        if (!b->kinematic && b->pulledByGravity) b->rb->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("PHYS: IgnoreLayerCollision(" + std::to_string(layer1) + ", " + std::to_string(layer2) +
                        "): layers are 0..31");
        return;
    }
    // Stops when the matrix already says this, which spares taking objects out and waking them for
    // nothing.
    if (impl_->LayersCollide(layer1, layer2) == !ignore) return;
    auto set = [&](int a, int b) {
        if (ignore) impl_->collides[std::size_t(a)] &= ~(1u << b);
        else impl_->collides[std::size_t(a)] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Pairs already found were found under the old matrix.
    for (auto& b : impl_->bodies)
        if (b->inWorld && (b->layer == layer1 || b->layer == layer2)) {
            // Taking the body out and putting it back drops its cached pairs, so they are found
            // again under the new matrix.
            impl_->RemoveBody(*b);
            impl_->AddBody(*b);
            if (!b->kinematic) b->rb->activate(true);
        }
    // Colliders with a collision object of their own are not covered by the body loop and are
    // refiltered separately.
    for (auto& c : impl_->colliders)
        if (c->ownObject && (c->layer == layer1 || c->layer == layer2)) {
            impl_->Refilter(c->ownObject.get());
            impl_->Wake(*c);
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const { return !impl_->LayersCollide(layer1, layer2); }

// ---- registration ----

void PhysicsWorld::Add(Collider& c) {
    // A second Add is harmless: an existing binding means the collider is registered already.
    if (c.binding_) return;
    auto binding = std::make_unique<ColliderBinding>();
    ColliderBinding& b = *binding;
    b.collider = &c;
    impl_->colliders.push_back(std::move(binding));
    c.binding_ = &b;
    c.world_ = this;
    impl_->BuildColliderShape(b);
    impl_->Attach(b);
}

void PhysicsWorld::Remove(Collider& c, bool sendExits) {
    ColliderBinding* b = c.binding_;
    if (!b || c.world_ != this) return;
    // The pairs are collected while the collider is still attached, but the exits are sent last,
    // once the binding is gone, so a callback never meets a half-removed collider.
    std::vector<PendingExit> exits = impl_->DropPairsOf(&c);
    impl_->Detach(*b);
    c.binding_ = nullptr;
    for (auto& owned : impl_->colliders)
        if (owned.get() == b) owned.reset();
    std::erase(impl_->colliders, nullptr);
    if (!sendExits) return;
    for (const PendingExit& e : exits) TellExit(*this, e.a, e.b, e.trigger);
}

void PhysicsWorld::Add(Rigidbody& r) {
    if (r.binding_) return;
    auto binding = std::make_unique<BodyBinding>();
    BodyBinding& b = *binding;
    b.body = &r;
    b.isBody = true;
    b.ownerBody = &b;
    b.owner = r.entity();
    b.layer = r.entity()->layer;
    const Transform* t = r.transform();
    b.lastPos = t->position();
    b.lastRot = t->rotation();
    // Mass 1 and this inertia are placeholders that let Bullet build a dynamic body; ApplyMass
    // below sets the real values.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &b.empty, btVector3(0.1f, 0.1f, 0.1f));
    b.rb = std::make_unique<btRigidBody>(info);
    b.object = b.rb.get();
    // The cast fixes the pointer type before it becomes a void pointer, so it must be read back as
    // a Proxy and nothing else.
    b.rb->setUserPointer(static_cast<Proxy*>(&b));
    b.rb->setWorldTransform(Pose(b.lastPos, b.lastRot));
    // Starts the interpolation pose at the same place, so it does not lag at the origin.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    impl_->ApplyMass(b);
    impl_->ApplyDamping(b, impl_->lastDt);
    if (!r.kinematic) {
        // Velocities set before registration are applied now; the factor zeroes any axis on which
        // the body may not move.
        b.rb->setLinearVelocity(ToBt(r.pendingVelocity_) * b.rb->getLinearFactor());
        b.rb->setAngularVelocity(ToBt(r.pendingAngularVelocity_) * b.rb->getAngularFactor());
    }
    impl_->bodies.push_back(std::move(binding));
    // Must be set before the loop below, because NearestBody finds a body through its binding.
    r.binding_ = &b;
    r.world_ = this;
    // Colliders below that were static (or on a body further up) now move with this one.
    for (Collider* c : r.GetComponentsInChildren<Collider>()) {
        ColliderBinding* cb = c->binding_;
        if (!cb || c->world_ != this || cb->body == &b) continue;
        // A collider with a nearer body between it and this one stays with that body.
        if (impl_->NearestBody(*c) != &b) continue;
        impl_->Detach(*cb);
        impl_->Attach(*cb);
    }
    // With no solid collider attached, the body still has to be built once here.
    if (b.solids.empty()) impl_->RebuildBody(b);
}

void PhysicsWorld::Remove(Rigidbody& r) {
    BodyBinding* b = r.binding_;
    if (!b || r.world_ != this) return;
    // A body that comes back starts at rest.
    r.pendingVelocity_ = {};
    r.pendingAngularVelocity_ = {};
    impl_->RemoveBody(*b);
    r.binding_ = nullptr;  // NearestBody no longer finds it
    // Works on a copy, since both lists are emptied before Attach hands each collider to a body
    // further up or makes it static.
    std::vector<ColliderBinding*> moving = b->solids;
    moving.insert(moving.end(), b->riders.begin(), b->riders.end());
    b->solids.clear();
    b->riders.clear();
    for (ColliderBinding* c : moving) {
        impl_->DropOwnObject(*c);
        c->body = nullptr;
        c->ownerBody = nullptr;
        impl_->Attach(*c);
    }
    // The list owns the binding, so resetting its slot frees it; b must not be used after this.
    for (auto& owned : impl_->bodies)
        if (owned.get() == b) owned.reset();
    std::erase(impl_->bodies, nullptr);
}

void PhysicsWorld::Add(ParticleSystem& p) {
    if (p.world_ == this) return;
    p.world_ = this;
    impl_->particleSystems.push_back(&p);
}

void PhysicsWorld::Remove(ParticleSystem& p) {
    if (p.world_ != this) return;
    std::erase(impl_->particleSystems, &p);
    p.world_ = nullptr;
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.f) return;
    unloadingScene_ = nullptr;
    Impl& im = *impl_;
    ++stepCount_;
    ++im.step;
    im.lastDt = dt;
    // Scene changes go in before the simulation and results come out after it, so moves made by
    // scripts since the last step are not overwritten.
    im.Sync(dt);
    // Zero substeps makes Bullet advance by exactly dt in one go, with no splitting or leftover
    // time.
    im.world.stepSimulation(dt, 0, dt);
    im.WriteBack();
    std::vector<PendingEnter> enters;
    std::vector<PendingExit> exits;
    im.ScanContacts(enters, exits);
    im.SleepAwakened();

    // Contacts were gathered into lists first, so callbacks do not run while Bullet's contact data
    // is being walked.
    DeliverContacts(*this, im, exits, enters);

    // Particles last, against the world as the step left it.
    std::vector<Ref<ParticleSystem>> systems(im.particleSystems.begin(), im.particleSystems.end());
    for (auto& ps : systems)
        if (ParticleSystem* p = ps.get(); p && p->world_ == this) p->Simulate(dt);
}

void PhysicsWorld::SyncTransforms() {
    Impl& im = *impl_;
    for (auto& b : im.bodies) {
        // Only placement here; designer-field changes wait for the step.
        BodyBinding& bb = *b;
        const Transform* t = bb.body->transform();
        Vec3 p = t->position();
        Quat q = t->rotation();
        if (p == bb.lastPos && q == bb.lastRot) continue;
        btTransform pose = Pose(p, q);
        bb.rb->setWorldTransform(pose);
        // A kinematic body keeps its old last pose, so a later comparison still sees this move. A
        // dynamic one is simply placed there and woken.
        if (!bb.kinematic) {
            bb.rb->setInterpolationWorldTransform(pose);
            bb.rb->activate(true);
            bb.lastPos = p;
            bb.lastRot = q;
        }
        im.world.updateSingleAabb(bb.rb.get());
        for (ColliderBinding* r : bb.riders) {
            // Riders have their own collision objects and must follow the body: with an unrotated
            // body at x = 10 and a local pose at x = 2, the rider lands at x = 12.
            r->ownObject->setWorldTransform(pose * r->localPose);
            im.world.updateSingleAabb(r->ownObject.get());
        }
    }
    for (auto& c : im.colliders) {
        // Skips colliders carried by a body, which were placed above, and those without an object
        // of their own.
        if (!c->ownObject || c->body) continue;
        const Transform* t = c->collider->transform();
        Vec3 p = t->position();
        Quat q = t->rotation();
        if (p == c->lastPos && q == c->lastRot) continue;
        c->lastPos = p;
        c->lastRot = q;
        c->ownObject->setWorldTransform(im.WorldPoseOf(*c, p, q, c->lastScale));
        // Queries search by bounding box first, so without this refresh they would still look in
        // the old place.
        im.world.updateSingleAabb(c->ownObject.get());
        im.Wake(*c);
    }
}

}  // namespace vk
