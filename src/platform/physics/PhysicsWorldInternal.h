// PhysicsWorld's Bullet side, shared by the physics .cpp files: the records behind registered
// components, the contact bookkeeping and PhysicsWorld::Impl. Included only by the physics .cpp
// files; never from a public header (it names Bullet types).
#pragma once

#include <btBulletDynamicsCommon.h>  // Required for: the dynamics world, shapes, bodies, ray and contact tests

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerPairDispatcher.h"

namespace vk {

class ParticleSystem;
struct BodyBinding;
struct ColliderBinding;

// Named rather than anonymous: PhysicsWorld::Impl uses these types in every physics .cpp.
namespace physics_internal {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// Contacts start at distance <= 0 and last while the surfaces stay within this gap. A body
// resting on another settles at a distance of about +1e-5, so a strict "<= 0" for staying
// would report a new exit and enter every few steps.
inline constexpr float kStayGap = 0.01f;
// Bodies below these speeds for two seconds fall asleep (units/s, radians/s).
inline constexpr float kSleepLinear = 0.1f;
inline constexpr float kSleepAngular = 0.1f;
// The slab under a MeshCollider "plane": thick enough that a falling body cannot skip it.
inline constexpr float kPlaneHalfThickness = 0.05f;
inline constexpr float kMinExtent = 1e-3f;
inline constexpr int kMaxRecordedRays = 512;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// What every collision object of ours points back to (btCollisionObject user pointer).
struct Proxy {
    btCollisionObject* object = nullptr;  // nullptr for a collider that is a part of a body's shape
    Motion motion = Motion::Static;
    bool trigger = false;
    bool isBody = false;
    int layer = 0;
    const Entity* owner = nullptr;    // collider's (or body's) object: parts of one object never pair
    BodyBinding* ownerBody = nullptr;     // the body this moves with: parts of one body never pair
};

inline Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset;  // extra shift of the shape in its collider's scaled local space
};

// Turns a collider's description at a given scale into a Bullet shape.
BuiltShape BuildShape(const Collider::Shape& d, Vec3 scale);

// Pairs of colliders in touch, keyed by instance ids (lower first) so the order of events does
// not depend on where objects sit in memory.
struct PairKey {
    std::uint64_t lo = 0, hi = 0;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const { return std::size_t(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + (k.lo << 6))); }
};
struct PairState {
    Collider* a = nullptr;  // lower instance id
    Collider* b = nullptr;
    bool trigger = false;
    bool entered = false;   // OnTriggerEntered/OnContactBegan delivered (an exit is owed)
    std::uint64_t seen = 0; // last step the pair was in touch
};

struct PendingEnter {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // as seen from a
    Vec3 impulseOnA;
    Vec3 velocityA, velocityB;
};
struct PendingExit {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
};

struct RayRecord {
    Vec3 from, to;
    bool hit = false;
    Vec3 normal;
};

}  // namespace physics_internal

using namespace physics_internal;

// ---------------------------------------------------------------------------------------
// Records of registered components (the components hold an opaque pointer to these).

struct ColliderBinding : Proxy {
    Collider* collider = nullptr;
    Collider::Shape desc;
    Vec3 builtScale;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shapeOffset;
    BodyBinding* body = nullptr;                   // the body this collider moves with
    std::unique_ptr<btCollisionObject> ownObject;  // a static collider, or a trigger riding a body
    btTransform localPose = btTransform::getIdentity();  // in the body's frame, when on a body
    Vec3 lastPos, lastScale;                    // static: transform placement last synced
    Quat lastRot;
    const Transform* lastParent = nullptr;         // hierarchy when the body was last resolved
    const Transform* lastRoot = nullptr;
    std::uint64_t hierarchySeen = 0;               // Transform::hierarchyVersion() at that time
    bool awake = false;                            // own object woken for the coming step
    std::size_t listenSignature = 0;               // component signature when `listening` was found
    std::uint64_t listenStep = 0;                  // step `listening` was last confirmed
    const Entity* listenBody = nullptr;
    bool listening = false;
};

struct BodyBinding : Proxy {
    Rigidbody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderBinding*> solids;    // parts of the shape, in child order
    std::vector<ColliderBinding*> riders;    // triggers following the body
    bool inWorld = false;
    // What was last applied to Bullet, to notice designer-field changes.
    float mass = -1.f, drag = -1.f, angularDrag = -1.f, dampingDt = -1.f;
    bool pulledByGravity = true;
    bool kinematic = false;
    BodyFreeze constraints = BodyFreeze::None;
    Vec3 lastPos;                         // transform placement last synced or written
    Quat lastRot;
    bool hasMove = false, hasTurn = false;   // MovePosition / MoveRotation waiting for the step
    Vec3 movePos;
    Quat moveRot;
    bool writeBack = false;                  // placement must be written to the transform after the step
    Vec3 preStepVelocity;
};

// ---------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Decides which pairs the broadphase keeps: the layer matrix, the parts-of-one-body rule,
    // and "something must care" (a trigger, or a dynamic body to push).
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            return a && b && impl->ShouldPair(*a, *b);
        }
    };

    Impl();

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (collides[std::size_t(a)] >> b) & 1u;
    }
    bool ShouldPair(const Proxy& a, const Proxy& b) const {
        if (a.ownerBody && a.ownerBody == b.ownerBody) return false;
        if (a.owner == b.owner) return false;
        if (!LayersCollide(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return true;
        return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
    }

    PairFilter filter;  // outlives the world that points at it
    btDefaultCollisionConfiguration config;
    TriggerPairDispatcher dispatcher;  // trigger pairs without the penetration solver
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    Vec3 gravity{0.f, -9.81f, 0.f};
    std::array<std::uint32_t, 32> collides{};  // bit j of collides[i]: layers i and j collide
    std::vector<std::unique_ptr<ColliderBinding>> colliders;
    std::vector<std::unique_ptr<BodyBinding>> bodies;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<ColliderBinding*> awakened;  // own objects woken for the coming step
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    std::vector<RayRecord> rays;
    std::uint64_t step = 1;
    float lastDt = 0.02f;

    // ---- adding and removing collision objects ----
    void AddObject(btCollisionObject* o) { world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter); }
    void AddBody(BodyBinding& b) {
        world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }
    void RemoveBody(BodyBinding& b) {
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // Drops an object's pairs and finds them again under the filter's current answer.
    void Refilter(btCollisionObject* o) {
        world.removeCollisionObject(o);
        AddObject(o);
    }
    void Wake(ColliderBinding& c) {
        if (!c.ownObject) return;
        c.ownObject->setActivationState(ACTIVE_TAG);
        if (!c.awake) awakened.push_back(&c);
        c.awake = true;
    }

    // ---- hierarchy (PhysicsWorldSync.cpp) ----
    BodyBinding* NearestBody(const Collider& c) const;
    btTransform BodyPose(const BodyBinding& b) const { return b.rb->getWorldTransform(); }
    // The collider's placement relative to its body's object, centre included.
    btTransform LocalPoseOn(const ColliderBinding& c, const BodyBinding& b) const;
    btTransform WorldPoseOf(const ColliderBinding& c, Vec3 pos, Quat rot, Vec3 scale) const {
        Vec3 centre = Vec3::Scale(c.desc.center, scale) + c.shapeOffset;
        return Pose(pos + rot * centre, rot);
    }
    void BuildColliderShape(ColliderBinding& c);
    // Gives a collider its own collision object: static, or a trigger riding `body`.
    void MakeOwnObject(ColliderBinding& c, BodyBinding* body);
    void DropOwnObject(ColliderBinding& c);
    // Places the collider where its hierarchy says: part of a body's shape, a trigger riding a
    // body, or static.
    void Attach(ColliderBinding& c);
    void Detach(ColliderBinding& c);

    // ---- bodies (PhysicsWorldSync.cpp) ----
    // Rebuilds a body's shape from its solid colliders and re-enters it in the world (Bullet
    // caches shape data in pairs and manifolds, so a changed shape needs a fresh entry).
    void RebuildBody(BodyBinding& b);
    void ApplyMass(BodyBinding& b);
    void ApplyConstraints(BodyBinding& b);
    void ApplyGravity(BodyBinding& b);
    void ApplyDamping(BodyBinding& b, float dt);

    // ---- per-step synchronisation (PhysicsWorldSync.cpp) ----
    // (Per-step code reaches transforms through entity()->transform(), which is inline.)
    // Applies designer fields changed since they were last read (mass, kinematic,
    // constraints, gravity, drag, layer). Run before each step and before any operation whose
    // result depends on them: a script that sets mass and then pushes expects the new mass.
    void RefreshSettings(BodyBinding& b, float dt);
    void SyncBody(BodyBinding& b, float dt);
    void SyncCollider(ColliderBinding& c);
    void Sync(float dt);
    void WriteBack();
    // Own objects go back to sleep after the step they were woken for; a sleeping dynamic body
    // resting on a static collider that moved is woken so it does not hang in the air.
    void SleepAwakened();

    // ---- mapping Bullet results back to colliders ----
    ColliderBinding* ColliderAt(const Proxy* p, int childIndex) const {
        if (!p) return nullptr;
        if (!p->isBody) return const_cast<ColliderBinding*>(static_cast<const ColliderBinding*>(p));
        auto* b = static_cast<const BodyBinding*>(p);
        if (b->solids.size() == 1) return b->solids[0];
        if (childIndex >= 0 && std::size_t(childIndex) < b->solids.size()) return b->solids[std::size_t(childIndex)];
        return nullptr;
    }

    // ---- contacts (PhysicsWorldContacts.cpp) ----
    static bool HasOtherBehaviours(const Entity* go);
    static std::size_t ComponentSignature(const Entity* go);
    bool Listening(ColliderBinding& c) const;
    static PairKey KeyOf(const Collider* x, const Collider* y);
    Vec3 VelocityForContact(const ColliderBinding& c) const;
    static bool Asleep(const Collider& c);
    void ScanContacts(std::vector<PendingEnter>& enters, std::vector<PendingExit>& exits);
    void WakeRestingBody(const Proxy& p0, const Proxy& p1);
    // Removes every pair with `c`, returning the exits owed.
    std::vector<PendingExit> DropPairsOf(const Collider* c);

    // ---- queries (PhysicsWorldQueries.cpp) ----
    static bool Accepts(const ColliderBinding& c, LayerMask mask, bool hitTriggers) {
        const Collider& col = *c.collider;
        return mask.Contains(col.entity()->layer) && (hitTriggers || !col.isTrigger);
    }
    // Shortens a ray to where it leaves the box around everything, so an endless ray keeps
    // full float precision. Returns false when the ray misses that box altogether.
    bool ClipToWorld(Vec3 origin, Vec3 dir, float& length) const;
    void RecordRay(Vec3 from, Vec3 to, bool hit, Vec3 normal);
    static void FillHit(RayHit& out, const ColliderBinding& c, Vec3 point, Vec3 normal, float distance);
};

// Contact delivery (PhysicsWorldContacts.cpp). A callback may disable, destroy or move
// anything, so every call looks at both colliders again first.
void TellExit(const PhysicsWorld& w, const Ref<Collider>& a, const Ref<Collider>& b, bool trigger);
// Exits first, then enters still owed once the exits' callbacks have run.
void DeliverContacts(const PhysicsWorld& w, PhysicsWorld::Impl& im, const std::vector<PendingExit>& exits,
                     std::vector<PendingEnter>& enters);

}  // namespace vk
