// PhysicsWorld: the Bullet side of the physics module. Everything that touches Bullet lives in
// this file, so no platform header ever needs Bullet's include path.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>  // Required for: the dynamics world, shapes, bodies, ray and contact tests

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/physics/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// Contacts start at distance <= 0 and last while the surfaces stay within this gap. A body
// resting on another settles at a distance of about +1e-5, so a strict "<= 0" for staying
// would report a new exit and enter every few steps.
constexpr float kStayGap = 0.01f;
// Bodies below these speeds for two seconds fall asleep (units/s, radians/s).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// The slab under a MeshCollider "plane": thick enough that a falling body cannot skip it.
constexpr float kPlaneHalfThickness = 0.05f;
constexpr float kMinExtent = 1e-3f;
constexpr int kMaxRecordedRays = 512;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// What every collision object of ours points back to (btCollisionObject user pointer).
struct Proxy {
    btCollisionObject* object = nullptr;  // nullptr for a collider that is a part of a body's shape
    Motion motion = Motion::Static;
    bool trigger = false;
    bool isBody = false;
    int layer = 0;
    const GameObject* owner = nullptr;    // collider's (or body's) object: parts of one object never pair
    BodyBinding* ownerBody = nullptr;     // the body this moves with: parts of one body never pair
};

Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 MaxV(Vector3 v, float m) { return {std::max(v.x, m), std::max(v.y, m), std::max(v.z, m)}; }

// A box whose margin fits inside it: Bullet keeps the margin within the box's extents, and a
// margin larger than a half extent would turn the box inside out.
std::unique_ptr<btCollisionShape> MakeBox(Vector3 half) {
    half = MaxV(half, kMinExtent);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    float margin = std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z}));
    box->setMargin(margin);
    return box;
}

// Point clouds of the primitive meshes, for shapes scaled unevenly (an ellipsoid has no exact
// Bullet shape, so it becomes the convex hull of its points).
std::unique_ptr<btCollisionShape> MakeHull(MeshPrimitive mesh, Vector3 s) {
    auto hull = std::make_unique<btConvexHullShape>();
    auto add = [&](float x, float y, float z) { hull->addPoint(btVector3(x * s.x, y * s.y, z * s.z), false); };
    constexpr int kAround = 16, kRings = 4;  // rings per half ball, pole to equator
    for (int a = 0; a < kAround; ++a) {
        float t = 2.f * Mathf::PI * float(a) / kAround;
        float cx = std::cos(t), cz = std::sin(t);
        if (mesh == MeshPrimitive::Cylinder) {
            add(0.5f * cx, 1.f, 0.5f * cz);
            add(0.5f * cx, -1.f, 0.5f * cz);
            continue;
        }
        // A ball of radius 0.5; the capsule's halves sit 0.5 above and below the middle.
        float shift = mesh == MeshPrimitive::Capsule ? 0.5f : 0.f;
        for (int r = 0; r <= kRings; ++r) {
            float phi = 0.5f * Mathf::PI * float(r) / kRings;
            float ring = 0.5f * std::sin(phi), y = 0.5f * std::cos(phi);
            add(cx * ring, y + shift, cz * ring);
            add(cx * ring, -y - shift, cz * ring);
        }
    }
    hull->recalcLocalAabb();
    hull->setMargin(0.005f);
    return hull;
}

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    Vector3 offset;  // extra shift of the shape in its collider's scaled local space
};

// Turns a collider's description at a given scale into a Bullet shape.
BuiltShape BuildShape(const Collider::Shape& d, Vector3 scale) {
    Vector3 a = MaxV(Abs(scale), 1e-4f);
    BuiltShape out;
    switch (d.kind) {
        case Collider::Shape::Kind::Box:
            out.shape = MakeBox(Vector3::Scale(Abs(d.size), a) * 0.5f);
            break;
        case Collider::Shape::Kind::Sphere:
            out.shape = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * std::max({a.x, a.y, a.z}), kMinExtent));
            break;
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = a[axis];
            float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            float r = std::max(std::fabs(d.radius) * across, kMinExtent);
            float shaft = std::max(std::fabs(d.height) * along - 2.f * r, 0.f);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, shaft);
            else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, shaft);
            else out.shape = std::make_unique<btCapsuleShapeZ>(r, shaft);
            break;
        }
        case Collider::Shape::Kind::Mesh: {
            bool roundXZ = std::fabs(a.x - a.z) <= 1e-4f * std::max(a.x, a.z);
            switch (d.mesh) {
                case MeshPrimitive::Cube: out.shape = MakeBox(a * 0.5f); break;
                case MeshPrimitive::Sphere:
                    if (roundXZ && std::fabs(a.x - a.y) <= 1e-4f * std::max(a.x, a.y))
                        out.shape = std::make_unique<btSphereShape>(std::max(0.5f * a.x, kMinExtent));
                    else out.shape = MakeHull(MeshPrimitive::Sphere, a);
                    break;
                case MeshPrimitive::Capsule:
                    if (roundXZ) {
                        float r = std::max(0.5f * a.x, kMinExtent);
                        out.shape = std::make_unique<btCapsuleShape>(r, std::max(2.f * a.y - 2.f * r, 0.f));
                    } else {
                        out.shape = MakeHull(MeshPrimitive::Capsule, a);
                    }
                    break;
                case MeshPrimitive::Cylinder:
                    if (roundXZ) {
                        Vector3 half = MaxV({0.5f * a.x, a.y, 0.5f * a.z}, kMinExtent);
                        auto cyl = std::make_unique<btCylinderShape>(ToBt(half));
                        cyl->setMargin(std::min(0.04f, 0.5f * std::min(half.x, half.y)));
                        out.shape = std::move(cyl);
                    } else {
                        out.shape = MakeHull(MeshPrimitive::Cylinder, a);
                    }
                    break;
                case MeshPrimitive::Plane:
                    out.shape = MakeBox({5.f * a.x, kPlaneHalfThickness, 5.f * a.z});
                    out.offset = {0.f, -kPlaneHalfThickness, 0.f};
                    break;
            }
            break;
        }
    }
    return out;
}

// Each step, v ×= 1 / (1 + drag × dt); Bullet damps by v ×= (1 - d)^dt, so d follows from dt.
float BulletDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

btVector3 FactorsOf(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasAll(c, x) ? 0.f : 1.f, HasAll(c, y) ? 0.f : 1.f, HasAll(c, z) ? 0.f : 1.f};
}

bool Gone(const Collider* c) { return c->IsDestroyRequested() || c->gameObject()->IsDestroyRequested(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Records of registered components (the components hold an opaque pointer to these).

struct ColliderBinding : Proxy {
    Collider* collider = nullptr;
    Collider::Shape desc;
    Vector3 builtScale;
    std::unique_ptr<btCollisionShape> shape;
    Vector3 shapeOffset;
    BodyBinding* body = nullptr;                   // the body this collider moves with
    std::unique_ptr<btCollisionObject> ownObject;  // a static collider, or a trigger riding a body
    btTransform localPose = btTransform::getIdentity();  // in the body's frame, when on a body
    Vector3 lastPos, lastScale;                    // static: transform placement last synced
    Quaternion lastRot;
    const Transform* lastParent = nullptr;         // hierarchy when the body was last resolved
    const Transform* lastRoot = nullptr;
    bool awake = false;                            // own object woken for the coming step
    std::size_t listenSignature = 0;               // component signature when `listening` was found
    std::uint64_t listenStep = 0;                  // step `listening` was last confirmed
    const GameObject* listenBody = nullptr;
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
    bool useGravity = true;
    bool kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 lastPos;                         // transform placement last synced or written
    Quaternion lastRot;
    bool hasMove = false, hasTurn = false;   // MovePosition / MoveRotation waiting for the step
    Vector3 movePos;
    Quaternion moveRot;
    bool writeBack = false;                  // placement must be written to the transform after the step
    Vector3 preStepVelocity;
};

namespace {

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
    bool entered = false;   // OnTriggerEnter/OnCollisionEnter delivered (an exit is owed)
    std::uint64_t seen = 0; // last step the pair was in touch
};

struct PendingEnter {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // as seen from a
    Vector3 impulseOnA;
    Vector3 velocityA, velocityB;
};
struct PendingExit {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
};

struct RayRecord {
    Vector3 from, to;
    bool hit = false;
    Vector3 normal;
};

// Collects debug lines from Bullet's wireframe drawing.
class LineCollector : public btIDebugDraw {
public:
    std::vector<PhysicsDebugLine>* out = nullptr;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.f)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* warning) override { Debug::LogError(std::string("PHYS: ") + warning); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};

}  // namespace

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

    Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping objects keep their bounding boxes; moved ones are woken for a step.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(ToBt(gravity));
        collides.fill(0xFFFFFFFFu);
    }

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
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    Vector3 gravity{0.f, -9.81f, 0.f};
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

    // ---- hierarchy ----
    BodyBinding* NearestBody(const Collider& c) const {
        for (const Transform* t = c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject()->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->binding_ && !rb->IsDestroyRequested())
                    return rb->binding_;
        return nullptr;
    }

    btTransform BodyPose(const BodyBinding& b) const { return b.rb->getWorldTransform(); }

    // The collider's placement relative to its body's object, centre included.
    btTransform LocalPoseOn(const ColliderBinding& c, const BodyBinding& b) const {
        const Transform* bt = b.body->transform();
        const Transform* ct = c.collider->transform();
        Quaternion inv = Quaternion::Inverse(bt->rotation());
        Quaternion rel = (inv * ct->rotation()).normalized();
        Vector3 relPos = inv * (ct->position() - bt->position());
        Vector3 centre = Vector3::Scale(c.desc.center, ct->lossyScale()) + c.shapeOffset;
        return Pose(relPos + rel * centre, rel);
    }
    btTransform WorldPoseOf(const ColliderBinding& c, Vector3 pos, Quaternion rot, Vector3 scale) const {
        Vector3 centre = Vector3::Scale(c.desc.center, scale) + c.shapeOffset;
        return Pose(pos + rot * centre, rot);
    }

    void BuildColliderShape(ColliderBinding& c) {
        c.desc = c.collider->shape();
        c.builtScale = c.collider->transform()->lossyScale();
        BuiltShape s = BuildShape(c.desc, c.builtScale);
        c.shape = std::move(s.shape);
        c.shapeOffset = s.offset;
    }

    // Gives a collider its own collision object: static, or a trigger riding `body`.
    void MakeOwnObject(ColliderBinding& c, BodyBinding* body) {
        c.body = body;
        c.ownerBody = body;
        c.trigger = c.collider->isTrigger;
        c.layer = c.collider->gameObject()->layer;
        c.owner = c.collider->gameObject();
        c.ownObject = std::make_unique<btCollisionObject>();
        c.object = c.ownObject.get();
        c.ownObject->setUserPointer(static_cast<Proxy*>(&c));
        c.ownObject->setCollisionShape(c.shape.get());
        int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.ownObject->setCollisionFlags(flags);
        const Transform* t = c.collider->transform();
        c.lastPos = t->position();
        c.lastRot = t->rotation();
        c.lastScale = t->lossyScale();
        if (body) {
            c.motion = body->motion;
            c.localPose = LocalPoseOn(c, *body);
            c.ownObject->setWorldTransform(BodyPose(*body) * c.localPose);
            body->riders.push_back(&c);
        } else {
            c.motion = Motion::Static;
            c.ownObject->setWorldTransform(WorldPoseOf(c, c.lastPos, c.lastRot, c.lastScale));
        }
        AddObject(c.ownObject.get());
        // Wake it for a step so overlaps with sleeping neighbours are found now, not never.
        Wake(c);
    }

    void DropOwnObject(ColliderBinding& c) {
        if (!c.ownObject) return;
        world.removeCollisionObject(c.ownObject.get());
        if (c.awake) std::erase(awakened, &c);
        c.awake = false;
        c.ownObject.reset();
        c.object = nullptr;
    }

    // Places the collider where its hierarchy says: part of a body's shape, a trigger riding a
    // body, or static.
    void Attach(ColliderBinding& c) {
        const Transform* t = c.collider->transform();
        c.lastParent = t->parent();
        c.lastRoot = t->root();
        BodyBinding* body = NearestBody(*c.collider);
        if (body && !c.collider->isTrigger) {
            c.body = body;
            c.ownerBody = body;
            c.trigger = false;
            c.layer = c.collider->gameObject()->layer;
            c.owner = c.collider->gameObject();
            c.motion = body->motion;
            body->solids.push_back(&c);
            RebuildBody(*body);
        } else {
            MakeOwnObject(c, body);
        }
    }

    void Detach(ColliderBinding& c) {
        BodyBinding* body = c.body;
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

    // ---- bodies ----
    // Rebuilds a body's shape from its solid colliders and re-enters it in the world (Bullet
    // caches shape data in pairs and manifolds, so a changed shape needs a fresh entry).
    void RebuildBody(BodyBinding& b) {
        RemoveBody(b);
        b.rb->setCollisionShape(&b.empty);
        b.compound.reset();
        if (b.solids.size() == 1) {
            ColliderBinding& only = *b.solids[0];
            only.localPose = LocalPoseOn(only, b);
            if (only.localPose.getOrigin().length2() < 1e-12f && only.localPose.getRotation().getAngle() < 1e-6f) {
                b.rb->setCollisionShape(only.shape.get());
            }
        }
        if (!b.solids.empty() && b.rb->getCollisionShape() == &b.empty) {
            b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            for (ColliderBinding* s : b.solids) {
                s->localPose = LocalPoseOn(*s, b);
                b.compound->addChildShape(s->localPose, s->shape.get());
            }
            b.rb->setCollisionShape(b.compound.get());
        }
        ApplyMass(b);
        AddBody(b);
        b.rb->activate(true);
        // Riders keep their placement relative to the body.
        for (ColliderBinding* r : b.riders) r->localPose = LocalPoseOn(*r, b);
    }

    void ApplyMass(BodyBinding& b) {
        Rigidbody& r = *b.body;
        btRigidBody& rb = *b.rb;
        b.mass = r.mass;
        b.kinematic = r.isKinematic;
        b.motion = r.isKinematic ? Motion::Kinematic : Motion::Dynamic;
        for (ColliderBinding* s : b.solids) s->motion = b.motion;
        for (ColliderBinding* s : b.riders) s->motion = b.motion;
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (r.isKinematic) {
            rb.setMassProps(0.f, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setActivationState(DISABLE_DEACTIVATION);
        } else {
            float m = std::max(r.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (rb.getCollisionShape() == &b.empty) inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a ball of radius 0.5
            else rb.getCollisionShape()->calculateLocalInertia(m, inertia);
            rb.setMassProps(m, inertia);
            rb.setCollisionFlags(flags);
            rb.forceActivationState(ACTIVE_TAG);
        }
        rb.updateInertiaTensor();
        ApplyConstraints(b);
        ApplyGravity(b);
    }
    void ApplyConstraints(BodyBinding& b) {
        using C = RigidbodyConstraints;
        b.constraints = b.body->constraints;
        b.rb->setLinearFactor(FactorsOf(b.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
        b.rb->setAngularFactor(FactorsOf(b.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    }
    void ApplyGravity(BodyBinding& b) {
        b.useGravity = b.body->useGravity;
        b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(b.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    }
    void ApplyDamping(BodyBinding& b, float dt) {
        b.drag = b.body->drag;
        b.angularDrag = b.body->angularDrag;
        b.dampingDt = dt;
        b.rb->setDamping(BulletDamping(b.drag, dt), BulletDamping(b.angularDrag, dt));
    }

    // ---- mapping Bullet results back to colliders ----
    ColliderBinding* ColliderAt(const Proxy* p, int childIndex) const {
        if (!p) return nullptr;
        if (!p->isBody) return const_cast<ColliderBinding*>(static_cast<const ColliderBinding*>(p));
        auto* b = static_cast<const BodyBinding*>(p);
        if (b->solids.size() == 1) return b->solids[0];
        if (childIndex >= 0 && std::size_t(childIndex) < b->solids.size()) return b->solids[std::size_t(childIndex)];
        return nullptr;
    }

    static bool HasOtherBehaviours(const GameObject* go) {
        for (auto& comp : go->components())
            if (dynamic_cast<const Behaviour*>(comp.get()) && !PhysicsWorld::IsPhysicsComponent(comp.get())) return true;
        return false;
    }
    // Whether anyone could hear about this collider's contacts: pairs nobody listens to are not
    // tracked at all, which keeps piles of bare props cheap. The answer only changes when a
    // component is added to or removed from one of the two objects, so it is kept until the
    // objects' component lists change (seen through a cheap signature of their addresses).
    static std::size_t ComponentSignature(const GameObject* go) {
        std::size_t sig = go->components().size();
        for (auto& comp : go->components()) sig = sig * 31 + reinterpret_cast<std::uintptr_t>(comp.get());
        return sig;
    }
    bool Listening(ColliderBinding& c) const {
        if (c.listenStep == step) return c.listening;
        c.listenStep = step;
        const GameObject* go = c.collider->gameObject();
        const GameObject* bodyGo = c.body ? c.body->body->gameObject() : nullptr;
        if (bodyGo == go) bodyGo = nullptr;
        std::size_t sig = ComponentSignature(go) ^ (bodyGo ? ComponentSignature(bodyGo) * 7 : 0);
        if (sig == c.listenSignature && bodyGo == c.listenBody) return c.listening;
        c.listenSignature = sig;
        c.listenBody = bodyGo;
        c.listening = HasOtherBehaviours(go) || (bodyGo && HasOtherBehaviours(bodyGo));
        return c.listening;
    }

    static PairKey KeyOf(const Collider* x, const Collider* y) {
        std::uint64_t a = x->GetInstanceID(), b = y->GetInstanceID();
        return a < b ? PairKey{a, b} : PairKey{b, a};
    }

    Vector3 VelocityForContact(const ColliderBinding& c) const {
        if (!c.body) return {};
        return c.body->kinematic ? FromBt(c.body->rb->getLinearVelocity()) : c.body->preStepVelocity;
    }

    // ---- per-step synchronisation ----
    // (Per-step code reaches transforms through gameObject()->transform(), which is inline.)
    // Applies designer fields changed since they were last read (mass, isKinematic,
    // constraints, gravity, drag, layer). Run before each step and before any operation whose
    // result depends on them: a script that sets mass and then pushes expects the new mass.
    void RefreshSettings(BodyBinding& b, float dt) {
        Rigidbody& r = *b.body;
        btRigidBody& rb = *b.rb;
        if (r.isKinematic != b.kinematic || r.mass != b.mass) {
            bool toggled = r.isKinematic != b.kinematic;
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
        if (r.useGravity != b.useGravity) ApplyGravity(b);
        if (r.drag != b.drag || r.angularDrag != b.angularDrag || dt != b.dampingDt) ApplyDamping(b, dt);
        int layer = r.gameObject()->layer;
        if (layer != b.layer) {
            b.layer = layer;
            RemoveBody(b);
            AddBody(b);
            if (!b.kinematic) rb.activate(true);
        }
    }

    void SyncBody(BodyBinding& b, float dt) {
        Rigidbody& r = *b.body;
        btRigidBody& rb = *b.rb;
        RefreshSettings(b, dt);

        const Transform* t = r.gameObject()->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        bool moved = p != b.lastPos || q != b.lastRot;
        b.writeBack = false;
        if (moved || b.hasMove || b.hasTurn) {
            btTransform target = moved ? Pose(p, q) : rb.getWorldTransform();
            if (b.hasMove) target.setOrigin(ToBt(b.movePos));
            if (b.hasTurn) target.setRotation(ToBt(b.moveRot));
            rb.setWorldTransform(target);
            if (!b.kinematic) {
                // Placed, not swept: keep the velocity, forget the old placement.
                rb.setInterpolationWorldTransform(target);
                rb.activate(true);
            }
            b.writeBack = b.hasMove || b.hasTurn;
            b.hasMove = b.hasTurn = false;
            b.lastPos = p;
            b.lastRot = q;
        }
        if (!b.kinematic) b.writeBack = b.writeBack || rb.isActive();
        b.preStepVelocity = FromBt(rb.getLinearVelocity());
    }

    void SyncCollider(ColliderBinding& c) {
        Collider& col = *c.collider;
        const Transform* t = col.gameObject()->transform();
        // A new parent can put the collider under another body (or none).
        if (t->parent() != c.lastParent || t->root() != c.lastRoot) {
            BodyBinding* want = NearestBody(col);
            c.lastParent = t->parent();
            c.lastRoot = t->root();
            if (want != c.body) {
                Detach(c);
                BuildColliderShape(c);
                Attach(c);
                return;
            }
        }
        Vector3 scale = t->lossyScale();
        bool shapeChanged = !(col.shape() == c.desc) || scale != c.builtScale;
        bool triggerChanged = col.isTrigger != c.trigger;
        int layer = col.gameObject()->layer;
        if (c.body && !c.ownObject) {
            // Part of a body's shape.
            if (triggerChanged) {
                Detach(c);
                BuildColliderShape(c);
                Attach(c);
            } else if (shapeChanged) {
                BuildColliderShape(c);
                RebuildBody(*c.body);
            }
            c.layer = layer;  // contacts use the body's layer; queries read the object's own
            return;
        }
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
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p != c.lastPos || q != c.lastRot || shapeChanged) {
            c.lastPos = p;
            c.lastRot = q;
            c.lastScale = scale;
            c.ownObject->setWorldTransform(WorldPoseOf(c, p, q, scale));
            Wake(c);
        }
    }

    void Sync(float dt) {
        for (auto& b : bodies) SyncBody(*b, dt);
        // Index loop: re-attaching a collider never adds or removes bindings.
        for (std::size_t i = 0; i < colliders.size(); ++i) SyncCollider(*colliders[i]);
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyBinding& b = *bp;
            if (!b.writeBack && !(b.kinematic ? false : b.rb->isActive())) continue;
            Transform* t = b.body->gameObject()->transform();
            const btTransform& w = b.rb->getWorldTransform();
            t->SetPosition(FromBt(w.getOrigin()));
            t->SetRotation(FromBt(w.getRotation()));
            b.lastPos = t->position();
            b.lastRot = t->rotation();
        }
    }

    // Own objects go back to sleep after the step they were woken for; a sleeping dynamic body
    // resting on a static collider that moved is woken so it does not hang in the air.
    void SleepAwakened() {
        for (ColliderBinding* c : awakened) {
            c->awake = false;
            if (c->ownObject) c->ownObject->setActivationState(ISLAND_SLEEPING);
        }
        awakened.clear();
    }

    // ---- contacts ----
    // The collision object a collider's contacts belong to is asleep (Bullet left it alone
    // this step, so whatever touched it still does). Anything that rebuilds or refilters an
    // object wakes it, so a sleeping object's pairs are the ones it had.
    static bool Asleep(const Collider& c) {
        const ColliderBinding* b = c.binding_;
        if (!b) return false;
        const btCollisionObject* o = b->ownObject ? b->ownObject.get() : b->body ? b->body->rb.get() : nullptr;
        return o && !o->isActive();
    }

    void ScanContacts(std::vector<PendingEnter>& enters, std::vector<PendingExit>& exits) {
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            if (n == 0) continue;
            // Bullet does not look at two sleeping objects; neither need we (their pairs stay
            // in touch, below).
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            Proxy* p0 = ProxyOf(m->getBody0());
            Proxy* p1 = ProxyOf(m->getBody1());
            if (!p0 || !p1) continue;
            WakeRestingBody(*p0, *p1);
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderBinding* c0 = ColliderAt(p0, first.m_index0);
            ColliderBinding* c1 = ColliderAt(p1, first.m_index1);
            if (!c0 || !c1 || Gone(c0->collider) || Gone(c1->collider)) continue;
            if (!Listening(*c0) && !Listening(*c1)) continue;
            float nearest = first.getDistance();
            for (int j = 1; j < n; ++j) nearest = std::min(nearest, m->getContactPoint(j).getDistance());
            PairKey key = KeyOf(c0->collider, c1->collider);
            auto it = pairs.find(key);
            if (it != pairs.end()) {
                if (nearest <= kStayGap) it->second.seen = step;
                continue;
            }
            if (nearest > 0.f) continue;
            bool trigger = c0->collider->isTrigger || c1->collider->isTrigger;
            bool zeroFirst = c0->collider->GetInstanceID() < c1->collider->GetInstanceID();
            PairState st;
            st.a = zeroFirst ? c0->collider : c1->collider;
            st.b = zeroFirst ? c1->collider : c0->collider;
            st.trigger = trigger;
            st.seen = step;
            pairs.emplace(key, st);
            PendingEnter e;
            e.key = key;
            e.a = st.a;
            e.b = st.b;
            e.trigger = trigger;
            if (!trigger) {
                // Manifold normals point from body 1 toward body 0; contacts are told from a's side.
                float sign = zeroFirst ? 1.f : -1.f;
                btVector3 impulse(0, 0, 0);
                for (int j = 0; j < n; ++j) {
                    const btManifoldPoint& pt = m->getContactPoint(j);
                    if (pt.getDistance() > kStayGap) continue;
                    ContactPoint cp;
                    cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    cp.normal = FromBt(pt.m_normalWorldOnB) * sign;
                    cp.separation = pt.getDistance();
                    cp.thisCollider = st.a;
                    cp.otherCollider = st.b;
                    e.contacts.push_back(cp);
                    impulse += pt.m_normalWorldOnB * pt.getAppliedImpulse();
                }
                e.impulseOnA = FromBt(impulse) * sign;
                const ColliderBinding* ba = zeroFirst ? c0 : c1;
                const ColliderBinding* bb = zeroFirst ? c1 : c0;
                e.velocityA = VelocityForContact(*ba);
                e.velocityB = VelocityForContact(*bb);
            }
            enters.push_back(std::move(e));
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            PairState& st = it->second;
            if (st.seen != step && Asleep(*st.a) && Asleep(*st.b) && !Gone(st.a) && !Gone(st.b)) st.seen = step;
            if (st.seen == step) { ++it; continue; }
            if (st.entered) exits.push_back({it->first, st.a, st.b, st.trigger});
            it = pairs.erase(it);
        }
        auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
        std::sort(enters.begin(), enters.end(), byKey);
        std::sort(exits.begin(), exits.end(), byKey);
    }

    void WakeRestingBody(const Proxy& p0, const Proxy& p1) {
        auto wakeOther = [](const Proxy& moved, const Proxy& other) {
            if (moved.isBody || moved.trigger || other.trigger || !other.isBody || other.motion != Motion::Dynamic) return;
            if (!static_cast<const ColliderBinding&>(moved).awake) return;
            if (other.object->getActivationState() == ISLAND_SLEEPING) other.object->activate(true);
        };
        wakeOther(p0, p1);
        wakeOther(p1, p0);
    }

    // Removes every pair with `c`, returning the exits owed.
    std::vector<PendingExit> DropPairsOf(const Collider* c) {
        std::vector<PendingExit> exits;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.a != c && it->second.b != c) { ++it; continue; }
            if (it->second.entered) exits.push_back({it->first, it->second.a, it->second.b, it->second.trigger});
            it = pairs.erase(it);
        }
        std::sort(exits.begin(), exits.end(), [](const PendingExit& x, const PendingExit& y) { return x.key < y.key; });
        return exits;
    }

    // ---- queries ----
    static bool Accepts(const ColliderBinding& c, LayerMask mask, bool hitTriggers) {
        const Collider& col = *c.collider;
        return mask.Contains(col.gameObject()->layer) && (hitTriggers || !col.isTrigger);
    }

    // Shortens a ray to where it leaves the box around everything, so an endless ray keeps
    // full float precision. Returns false when the ray misses that box altogether.
    bool ClipToWorld(Vector3 origin, Vector3 dir, float& length) const {
        btVector3 lo, hi;
        const_cast<btDbvtBroadphase&>(broadphase).getBroadphaseAabb(lo, hi);
        float t0 = 0.f, t1 = length;
        for (int k = 0; k < 3; ++k) {
            float o = origin[k], d = dir[k];
            float a = lo[k] - 1.f, b = hi[k] + 1.f;
            if (std::fabs(d) < 1e-12f) {
                if (o < a || o > b) return false;
                continue;
            }
            float ta = (a - o) / d, tb = (b - o) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        length = t1;
        return length > 0.f;
    }

    void RecordRay(Vector3 from, Vector3 to, bool hit, Vector3 normal) {
        if (rays.size() >= kMaxRecordedRays) rays.erase(rays.begin());
        rays.push_back({from, to, hit, normal});
    }

    static void FillHit(RaycastHit& out, const ColliderBinding& c, Vector3 point, Vector3 normal, float distance) {
        out.collider = c.collider;
        Rigidbody* rb = c.body ? c.body->body : nullptr;
        out.rigidbody = rb;
        out.transform = rb ? rb->transform() : c.collider->transform();
        out.point = point;
        out.normal = normal.normalized();
        out.distance = distance;
    }
};

// ---------------------------------------------------------------------------------------
// Ray and contact callbacks with our filters (Bullet's own group/mask test is two-way and
// would make an object whose mask excludes the ray invisible to it).

namespace {

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* impl;
    LayerMask mask;
    bool triggers;
    ColliderBinding* hitCollider = nullptr;
    ClosestRay(const PhysicsWorld::Impl* i, const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), impl(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!p) return false;
        return p->isBody || PhysicsWorld::Impl::Accepts(static_cast<const ColliderBinding&>(*p), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderBinding* c = impl->ColliderAt(ProxyOf(r.m_collisionObject), child);
        if (!c || !PhysicsWorld::Impl::Accepts(*c, mask, triggers)) return m_closestHitFraction;
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        ColliderBinding* collider;
        float fraction;
        btVector3 normal;
    };
    const PhysicsWorld::Impl* impl;
    LayerMask mask;
    bool triggers;
    std::vector<Hit> hits;
    AllRays(const PhysicsWorld::Impl* i, LayerMask m, bool t) : impl(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!p) return false;
        return p->isBody || PhysicsWorld::Impl::Accepts(static_cast<const ColliderBinding&>(*p), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderBinding* c = impl->ColliderAt(ProxyOf(r.m_collisionObject), child);
        if (!c || !PhysicsWorld::Impl::Accepts(*c, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({c, float(r.m_hitFraction), n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking: every hit counts
    }
};

struct SphereContacts : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    std::vector<ColliderBinding*> found;
    SphereContacts(const PhysicsWorld::Impl* i, const btCollisionObject* p, LayerMask m, bool t)
        : impl(i), probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!p) return false;
        return p->isBody || PhysicsWorld::Impl::Accepts(static_cast<const ColliderBinding&>(*p), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                             int) override {
        if (cp.getDistance() > 0.f) return 0.f;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        int child = other->m_index >= 0 ? other->m_index : (probeFirst ? cp.m_index1 : cp.m_index0);
        ColliderBinding* c = impl->ColliderAt(ProxyOf(other->getCollisionObject()), child);
        if (c && PhysicsWorld::Impl::Accepts(*c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0.f;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Delivering callbacks. A callback may disable, destroy (even at once) or move anything, so
// both colliders are held by Ref and looked at again before every single call.

namespace {

// Calls `call(behaviour, other)` on the behaviours of `self`'s object and of its body's object
// (when that is another object), while both colliders still exist.
template <class F>
void TellSide(const PhysicsWorld& w, const Ref<Collider>& self, const Ref<Collider>& other, F&& call) {
    Collider* s = self.get();
    if (!s || !other) return;
    GameObject* own = s->gameObject();
    Rigidbody* rb = s->attachedRigidbody();
    Ref<GameObject> bodyObject(rb && rb->gameObject() != own ? rb->gameObject() : nullptr);
    auto guarded = [&](Behaviour* b) {
        if (Collider* o = other.get()) call(b, o);
    };
    w.ForEachReceiver(own, guarded);
    if (GameObject* g = bodyObject.get()) w.ForEachReceiver(g, guarded);
}

// What `self` is told about `other` in OnCollisionEnter/Exit (contacts added by the caller).
Collision Describe(const Collider& self, Collider& other) {
    Collision c;
    c.collider = &other;
    c.gameObject = other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.transform = c.rigidbody ? c.rigidbody->transform() : other.transform();
    return c;
}

void TellExit(const PhysicsWorld& w, const Ref<Collider>& a, const Ref<Collider>& b, bool trigger) {
    if (!a || !b) return;
    if (trigger) {
        auto exit = [](Behaviour* bh, Collider* o) { bh->OnTriggerExit(o); };
        TellSide(w, a, b, exit);
        TellSide(w, b, a, exit);
        return;
    }
    auto tell = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!self || !other) return;
        Collision c = Describe(*self, *other);
        Rigidbody* mine = self->attachedRigidbody();
        c.relativeVelocity = (c.rigidbody ? c.rigidbody->velocity() : Vector3{}) - (mine ? mine->velocity() : Vector3{});
        TellSide(w, self, other, [&](Behaviour* bh, Collider*) { bh->OnCollisionExit(c); });
    };
    tell(a, b);
    tell(b, a);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PhysicsWorld

namespace {
// The live physics world (one World, hence one of these, exists at a time): queries find it
// without a service look-up.
PhysicsWorld* g_live = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { g_live = this; }

PhysicsWorld::~PhysicsWorld() {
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

bool PhysicsWorld::Receives(const GameObject* go) const {
    if (!go || !go->activeSelf() || !go->activeInHierarchy() || go->IsDestroyRequested()) return false;
    if (unloadingScene_ && go->scene() == unloadingScene_) return false;
    // Deactivation tells behaviours before it updates the cached flags of the objects below,
    // and destruction marks objects before it removes them: look at the parents themselves.
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (!g->activeSelf() || g->IsDestroyRequested()) return false;
    }
    return true;
}

void PhysicsWorld::OnSceneLoaded(Scene&) { unloadingScene_ = nullptr; }
void PhysicsWorld::OnSceneUnloading(Scene& scene) { unloadingScene_ = &scene; }

int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }

// ---- settings ----

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) {
        impl_->ApplyGravity(*b);
        if (!b->kinematic && b->useGravity) b->rb->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("PHYS: IgnoreLayerCollision(" + std::to_string(layer1) + ", " + std::to_string(layer2) +
                        "): layers are 0..31");
        return;
    }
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
            impl_->RemoveBody(*b);
            impl_->AddBody(*b);
            if (!b->kinematic) b->rb->activate(true);
        }
    for (auto& c : impl_->colliders)
        if (c->ownObject && (c->layer == layer1 || c->layer == layer2)) {
            impl_->Refilter(c->ownObject.get());
            impl_->Wake(*c);
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const { return !impl_->LayersCollide(layer1, layer2); }

// ---- registration ----

void PhysicsWorld::Add(Collider& c) {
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
    b.owner = r.gameObject();
    b.layer = r.gameObject()->layer;
    const Transform* t = r.transform();
    b.lastPos = t->position();
    b.lastRot = t->rotation();
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &b.empty, btVector3(0.1f, 0.1f, 0.1f));
    b.rb = std::make_unique<btRigidBody>(info);
    b.object = b.rb.get();
    b.rb->setUserPointer(static_cast<Proxy*>(&b));
    b.rb->setWorldTransform(Pose(b.lastPos, b.lastRot));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    impl_->ApplyMass(b);
    impl_->ApplyDamping(b, impl_->lastDt);
    if (!r.isKinematic) {
        b.rb->setLinearVelocity(ToBt(r.pendingVelocity_) * b.rb->getLinearFactor());
        b.rb->setAngularVelocity(ToBt(r.pendingAngularVelocity_) * b.rb->getAngularFactor());
    }
    impl_->bodies.push_back(std::move(binding));
    r.binding_ = &b;
    r.world_ = this;
    // Colliders below that were static (or on a body further up) now move with this one.
    for (Collider* c : r.GetComponentsInChildren<Collider>()) {
        ColliderBinding* cb = c->binding_;
        if (!cb || c->world_ != this || cb->body == &b) continue;
        if (impl_->NearestBody(*c) != &b) continue;
        impl_->Detach(*cb);
        impl_->Attach(*cb);
    }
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
    im.Sync(dt);
    im.world.stepSimulation(dt, 0, dt);
    im.WriteBack();
    std::vector<PendingEnter> enters;
    std::vector<PendingExit> exits;
    im.ScanContacts(enters, exits);
    im.SleepAwakened();

    for (const PendingExit& e : exits) TellExit(*this, e.a, e.b, e.trigger);
    for (PendingEnter& e : enters) {
        auto it = im.pairs.find(e.key);
        if (it == im.pairs.end() || it->second.entered) continue;  // a collider left meanwhile
        if (!e.a || !e.b || !e.a->isInWorld() || !e.b->isInWorld()) {
            im.pairs.erase(it);
            continue;
        }
        it->second.entered = true;
        // The second side hears only if the first side's callbacks left the pair in touch.
        auto stillTouching = [&] { return im.pairs.count(e.key) > 0; };
        if (e.trigger) {
            auto enter = [](Behaviour* bh, Collider* o) { bh->OnTriggerEnter(o); };
            TellSide(*this, e.a, e.b, enter);
            if (stillTouching()) TellSide(*this, e.b, e.a, enter);
            continue;
        }
        Collision ca = Describe(*e.a, *e.b), cb = Describe(*e.b, *e.a);
        ca.relativeVelocity = e.velocityB - e.velocityA;
        cb.relativeVelocity = e.velocityA - e.velocityB;
        ca.impulse = e.impulseOnA;
        cb.impulse = -e.impulseOnA;
        ca.contacts = e.contacts;
        for (ContactPoint cp : e.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
            cb.contacts.push_back(cp);
        }
        TellSide(*this, e.a, e.b, [&](Behaviour* bh, Collider*) { bh->OnCollisionEnter(ca); });
        if (stillTouching()) TellSide(*this, e.b, e.a, [&](Behaviour* bh, Collider*) { bh->OnCollisionEnter(cb); });
    }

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
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p == bb.lastPos && q == bb.lastRot) continue;
        btTransform pose = Pose(p, q);
        bb.rb->setWorldTransform(pose);
        if (!bb.kinematic) {
            bb.rb->setInterpolationWorldTransform(pose);
            bb.rb->activate(true);
            bb.lastPos = p;
            bb.lastRot = q;
        }
        im.world.updateSingleAabb(bb.rb.get());
        for (ColliderBinding* r : bb.riders) {
            r->ownObject->setWorldTransform(pose * r->localPose);
            im.world.updateSingleAabb(r->ownObject.get());
        }
    }
    for (auto& c : im.colliders) {
        if (!c->ownObject || c->body) continue;
        const Transform* t = c->collider->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p == c->lastPos && q == c->lastRot) continue;
        c->lastPos = p;
        c->lastRot = q;
        c->ownObject->setWorldTransform(im.WorldPoseOf(*c, p, q, c->lastScale));
        im.world.updateSingleAabb(c->ownObject.get());
        im.Wake(*c);
    }
}

// ---- queries ----

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, bool hitTriggers, RaycastHit* hit) {
    Impl& im = *impl_;
    float length = maxDistance;
    if (!(length > 0.f) || im.colliders.empty() || !im.ClipToWorld(origin, dir, length)) {
        if (recordRays_) im.RecordRay(origin, origin + dir * std::min(maxDistance, 1000.f), false, {});
        return false;
    }
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb(&im, from, to, mask, hitTriggers);
    im.world.rayTest(from, to, cb);
    bool found = cb.hasHit() && cb.hitCollider;
    if (found && hit) Impl::FillHit(*hit, *cb.hitCollider, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld), cb.m_closestHitFraction * length);
    if (recordRays_) {
        Vector3 end = found ? FromBt(cb.m_hitPointWorld) : origin + dir * std::min(length, 1000.f);
        im.RecordRay(origin, end, found, found ? FromBt(cb.m_hitNormalWorld).normalized() : Vector3{});
    }
    return found;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, bool hitTriggers,
                              std::vector<RaycastHit>& out) {
    Impl& im = *impl_;
    out.clear();
    float length = maxDistance;
    if (!(length > 0.f) || im.colliders.empty() || !im.ClipToWorld(origin, dir, length)) return;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllRays cb(&im, mask, hitTriggers);
    im.world.rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->collider->GetInstanceID() < b.collider->collider->GetInstanceID();
    });
    for (const AllRays::Hit& h : cb.hits) {
        bool seen = false;
        for (const RaycastHit& prior : out) seen = seen || prior.collider.get() == h.collider->collider;
        if (seen) continue;
        RaycastHit r;
        Impl::FillHit(r, *h.collider, FromBt(from.lerp(to, h.fraction)), FromBt(h.normal), h.fraction * length);
        out.push_back(r);
    }
    if (recordRays_) im.RecordRay(origin, origin + dir * std::min(length, 1000.f), !out.empty(), {});
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool hitTriggers, std::vector<Collider*>& out) {
    Impl& im = *impl_;
    out.clear();
    if (!(radius >= 0.f) || im.colliders.empty()) return;
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, {}));
    SphereContacts cb(&im, &probe, mask, hitTriggers);
    im.world.contactTest(&probe, cb);
    for (ColliderBinding* c : cb.found) out.push_back(c->collider);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

// ---- body operations (Rigidbody forwards here) ----

Bounds PhysicsWorld::BoundsOf(const Collider& c) const {
    const ColliderBinding* b = c.binding_;
    if (!b || !b->shape) return Bounds(c.transform()->position(), {});
    btTransform pose = b->ownObject ? b->ownObject->getWorldTransform() : impl_->BodyPose(*b->body) * b->localPose;
    btVector3 lo, hi;
    b->shape->getAabb(pose, lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& c) const {
    return c.binding_ && c.binding_->body ? c.binding_->body->body : nullptr;
}

Vector3 PhysicsWorld::Velocity(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getLinearVelocity()) : r.pendingVelocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& r, Vector3 v) {
    BodyBinding* b = r.binding_;
    if (!b) { r.pendingVelocity_ = v; return; }
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (b->kinematic) return;  // a kinematic body's velocity comes from its motion
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getAngularVelocity()) : r.pendingAngularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& r, Vector3 w) {
    BodyBinding* b = r.binding_;
    if (!b) { r.pendingAngularVelocity_ = w; return; }
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (b->kinematic) return;
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getWorldTransform().getOrigin()) : r.transform()->position();
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& r) const {
    return r.binding_ ? FromBt(r.binding_->rb->getWorldTransform().getRotation()) : r.transform()->rotation();
}

void PhysicsWorld::MoveBody(Rigidbody& r, const Vector3* position, const Quaternion* rotation) {
    BodyBinding* b = r.binding_;
    if (!b) {
        if (position) r.transform()->SetPosition(*position);
        if (rotation) r.transform()->SetRotation(*rotation);
        return;
    }
    if (position) { b->hasMove = true; b->movePos = *position; }
    if (rotation) { b->hasTurn = true; b->moveRot = rotation->normalized(); }
}

void PhysicsWorld::ApplyForce(Rigidbody& r, Vector3 f, ForceMode mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(f);
    float m = std::max(r.mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(v); break;
        case ForceMode::Acceleration: rb.applyCentralForce(v * m); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + v * rb.getLinearFactor()); break;
    }
    rb.activate(true);
}

void PhysicsWorld::ApplyForceAtPosition(Rigidbody& r, Vector3 f, Vector3 position, ForceMode mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    btVector3 rel = ToBt(position) - rb.getWorldTransform().getOrigin();
    btVector3 v = ToBt(f);
    float m = std::max(r.mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: rb.applyForce(v, rel); break;
        case ForceMode::Acceleration: rb.applyForce(v * m, rel); break;
        case ForceMode::Impulse: rb.applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(v * m, rel); break;
    }
    rb.activate(true);
}

void PhysicsWorld::ApplyTorque(Rigidbody& r, Vector3 t, ForceMode mode) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(v); break;
        case ForceMode::Acceleration: {
            // Inertia × angular acceleration, in world axes.
            btMatrix3x3 invI = rb.getInvInertiaTensorWorld();
            btVector3 local = invI.determinant() != 0.f ? invI.inverse() * v : btVector3(0, 0, 0);
            rb.applyTorque(local);
            break;
        }
        case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor()); break;
    }
    rb.activate(true);
}

Vector3 PhysicsWorld::PointVelocity(const Rigidbody& r, Vector3 worldPoint) const {
    const BodyBinding* b = r.binding_;
    if (!b) return r.pendingVelocity_;
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(worldPoint) - b->rb->getWorldTransform().getOrigin()));
}

void PhysicsWorld::SetSleeping(Rigidbody& r, bool sleep) {
    BodyBinding* b = r.binding_;
    if (b) impl_->RefreshSettings(*b, impl_->lastDt);
    if (!b || b->kinematic) return;
    if (sleep) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(ISLAND_SLEEPING);
    } else {
        b->rb->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody& r) const {
    return r.binding_ && r.binding_->rb->getActivationState() == ISLAND_SLEEPING;
}

// ---- debug drawing ----

void PhysicsWorld::SetRecordRays(bool on) {
    recordRays_ = on;
    if (!on) impl_->rays.clear();
}

void PhysicsWorld::CollectDebugLines(std::vector<PhysicsDebugLine>& out, bool colliders, bool rays) {
    Impl& im = *impl_;
    if (colliders) {
        auto colour = [](const Color& c) { return btVector3(c.r, c.g, c.b); };
        for (auto& c : im.colliders)
            if (c->ownObject) c->ownObject->setCustomDebugColor(colour(c->trigger ? PhysicsDebug::kTrigger : PhysicsDebug::kStatic));
        for (auto& b : im.bodies) {
            const Color& k = b->kinematic ? PhysicsDebug::kKinematic
                             : b->rb->getActivationState() == ISLAND_SLEEPING ? PhysicsDebug::kSleeping
                                                                               : PhysicsDebug::kDynamic;
            b->rb->setCustomDebugColor(colour(k));
        }
        LineCollector drawer;
        drawer.out = &out;
        im.world.setDebugDrawer(&drawer);
        im.world.debugDrawWorld();
        im.world.setDebugDrawer(nullptr);
    }
    if (rays) {
        for (const RayRecord& r : im.rays) {
            out.push_back({r.from, r.to, r.hit ? PhysicsDebug::kRayHit : PhysicsDebug::kRayMiss});
            if (r.hit) out.push_back({r.to, r.to + r.normal * 0.25f, PhysicsDebug::kNormal});
        }
        im.rays.clear();
    }
}

}  // namespace vk
