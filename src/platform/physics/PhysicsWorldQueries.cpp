// PhysicsWorld's queries (Raycast, RaycastAll, OverlapSphere) and debug lines: collider
// wireframes and the rays recorded while recording is on.
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace vk {

// ---------------------------------------------------------------------------------------
// Ray and contact callbacks with our filters (Bullet's own group/mask test is two-way and
// would make an object whose mask excludes the ray invisible to it).

namespace {

// Bodies pass the broad phase whole: which of their colliders a query may touch is decided
// per child shape once a shape is struck.
bool WantsProxy(btBroadphaseProxy* proxy, LayerMask mask, bool triggers) {
    // An object without our proxy is skipped outright. The cast to ColliderBinding is valid only
    // because isBody has been ruled out first: a body's proxy is no collider, so the order of the
    // two tests matters.
    const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    return p->isBody || PhysicsWorld::Impl::Accepts(static_cast<const ColliderBinding&>(*p), mask, triggers);
}

/// The collider a ray result struck, or nullptr when the mask or trigger setting excludes it.
ColliderBinding* AcceptedCollider(const PhysicsWorld::Impl* impl, const btCollisionWorld::LocalRayResult& r, LayerMask mask,
                                  bool triggers) {
    // Bullet fills in the shape info for a compound and puts the child's index in m_triangleIndex.
    // An object with a single shape brings no info, and -1 tells ColliderAt that no child was
    // named.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderBinding* c = impl->ColliderAt(ProxyOf(r.m_collisionObject), child);
    return c && PhysicsWorld::Impl::Accepts(*c, mask, triggers) ? c : nullptr;
}

// Keeps hitCollider in step with the base class's closest hit, so the two always describe the same
// strike.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* impl;
    LayerMask mask;
    bool triggers;
    ColliderBinding* hitCollider = nullptr;
    ClosestRay(const PhysicsWorld::Impl* i, const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), impl(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return WantsProxy(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderBinding* c = AcceptedCollider(impl, r, mask, triggers);
        // Handing back the unchanged fraction keeps a refused hit from shortening the ray. With a
        // refused trigger at 0.3 and a wall at 0.6, the wall is still found.
        if (!c) return m_closestHitFraction;
        hitCollider = c;
        // The base stores point, normal and fraction and lowers the limit to this hit. Bullet then
        // reports only nearer ones, so the last collider accepted is the closest: a hit at 0.4
        // replaces one at 0.6, not the reverse.
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Gathers every accepted hit in whatever order Bullet reports them; RaycastAll sorts them and
// drops repeats afterwards.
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
    bool needsCollision(btBroadphaseProxy* proxy) const override { return WantsProxy(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderBinding* c = AcceptedCollider(impl, r, mask, triggers);
        if (!c) return m_closestHitFraction;
        // A normal given in the object's own space is turned by its rotation alone, since a
        // direction must not pick up the object's position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({c, float(r.m_hitFraction), n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking: every hit counts
    }
};

// Gathers the distinct colliders a probe object touches. The probe's address is kept because
// Bullet may hand it over as either side of a contact.
struct SphereContacts : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    std::vector<ColliderBinding*> found;
    SphereContacts(const PhysicsWorld::Impl* i, const btCollisionObject* p, LayerMask m, bool t)
        : impl(i), probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return WantsProxy(proxy, mask, triggers); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                             int) override {
        // A positive distance is a gap: Bullet can report points that are close but not touching.
        // Exactly zero counts as touching.
        if (cp.getDistance() > 0.f) return 0.f;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        // The wrapper holds the child index when it stands for one part of a compound. Otherwise
        // the contact point's index is used, taken from the same side as the other object:
        // m_index1 when the probe came first, m_index0 when it came second.
        int child = other->m_index >= 0 ? other->m_index : (probeFirst ? cp.m_index1 : cp.m_index0);
        ColliderBinding* c = impl->ColliderAt(ProxyOf(other->getCollisionObject()), child);
        // One collider can yield several contact points, so it is added only if not yet listed.
        if (c && PhysicsWorld::Impl::Accepts(*c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0.f;
    }
};

// Collects debug lines from Bullet's wireframe drawing.
class LineCollector : public btIDebugDraw {
public:
    // Borrowed, and must be set before the world draws, because drawLine writes through it without
    // a check.
    std::vector<PhysicsDebugLine>* out = nullptr;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.f)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* warning) override { Log::Error(std::string("PHYS: ") + warning); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};

}  // namespace

// Shortens a ray to where it leaves the world's bounds, by narrowing the interval t0..t1 axis by
// axis. With bounds 0 to 10 on x, an origin at x = -10, direction (1,0,0) and length 1000, x gives
// 9 to 21, so the length becomes 21.
bool PhysicsWorld::Impl::ClipToWorld(Vec3 origin, Vec3 dir, float& length) const {
    btVector3 lo, hi;
    const_cast<btDbvtBroadphase&>(broadphase).getBroadphaseAabb(lo, hi);
    float t0 = 0.f, t1 = length;
    for (int k = 0; k < 3; ++k) {
        float o = origin[k], d = dir[k];
        // One unit of slack on each side keeps rays that run along the very edge of the bounds.
        float a = lo[k] - 1.f, b = hi[k] + 1.f;
        // A ray parallel to this pair of planes never crosses them, and dividing by d would blow
        // up. It either lies between them, which sets no limit, or misses for good.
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
    // Only the far end is cut. The start stays at the origin, so distances are still measured from
    // there.
    length = t1;
    return length > 0.f;
}

void PhysicsWorld::Impl::RecordRay(Vec3 from, Vec3 to, bool hit, Vec3 normal) {
    // The oldest ray makes room, so the list stays bounded even if nobody collects it.
    if (rays.size() >= kMaxRecordedRays) rays.erase(rays.begin());
    rays.push_back({from, to, hit, normal});
}

void PhysicsWorld::Impl::FillHit(RayHit& out, const ColliderBinding& c, Vec3 point, Vec3 normal, float distance) {
    out.collider = c.collider;
    Rigidbody* rb = c.body ? c.body->body : nullptr;
    out.rigidbody = rb;
    // A collider that belongs to a body reports the body's transform, which may be a parent of its
    // own; one without a body reports its own.
    out.transform = rb ? rb->transform() : c.collider->transform();
    out.point = point;
    out.normal = normal.normalized();
    out.distance = distance;
}

// ---- queries ----

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, bool hitTriggers, RayHit* hit) {
    Impl& im = *impl_;
    float length = maxDistance;
    // Written as a negated test so that NaN is turned away along with zero and negative lengths.
    // ClipToWorld comes last because it changes length.
    if (!(length > 0.f) || im.colliders.empty() || !im.ClipToWorld(origin, dir, length)) {
        if (recordRays_) im.RecordRay(origin, origin + dir * std::min(maxDistance, 1000.f), false, {});
        return false;
    }
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay cb(&im, from, to, mask, hitTriggers);
    im.world.rayTest(from, to, cb);
    bool found = cb.hasHit() && cb.hitCollider;
    // The fraction is relative to the clipped length, not maxDistance: clipped to 21, a fraction
    // of 0.5 gives 10.5. The direction is used as given, so it must have unit length for this to
    // be a world distance.
    if (found && hit) Impl::FillHit(*hit, *cb.hitCollider, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld), cb.m_closestHitFraction * length);
    if (recordRays_) {
        Vec3 end = found ? FromBt(cb.m_hitPointWorld) : origin + dir * std::min(length, 1000.f);
        im.RecordRay(origin, end, found, found ? FromBt(cb.m_hitNormalWorld).normalized() : Vec3{});
    }
    return found;
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, bool hitTriggers,
                              std::vector<RayHit>& out) {
    Impl& im = *impl_;
    out.clear();
    float length = maxDistance;
    if (!(length > 0.f) || im.colliders.empty() || !im.ClipToWorld(origin, dir, length)) return;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllRays cb(&im, mask, hitTriggers);
    im.world.rayTest(from, to, cb);
    // Nearest first; equal fractions fall back to the instance ID, so ties come out in the same
    // order each time.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->collider->GetInstanceID() < b.collider->collider->GetInstanceID();
    });
    for (const AllRays::Hit& h : cb.hits) {
        bool seen = false;
        // The hits are sorted, so the first entry for a collider is its nearest and later ones can
        // be dropped.
        for (const RayHit& prior : out) seen = seen || prior.collider.get() == h.collider->collider;
        if (seen) continue;
        RayHit r;
        Impl::FillHit(r, *h.collider, FromBt(from.lerp(to, h.fraction)), FromBt(h.normal), h.fraction * length);
        out.push_back(r);
    }
    if (recordRays_) im.RecordRay(origin, origin + dir * std::min(length, 1000.f), !out.empty(), {});
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, bool hitTriggers, std::vector<Collider*>& out) {
    Impl& im = *impl_;
    out.clear();
    // A zero radius is allowed and is widened to kMinExtent below; negative and NaN radii leave
    // the result empty.
    if (!(radius >= 0.f) || im.colliders.empty()) return;
    btSphereShape sphere(std::max(radius, kMinExtent));
    // The probe is never added to the world and lives only for this call. The sphere is declared
    // before it and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, {}));
    SphereContacts cb(&im, &probe, mask, hitTriggers);
    im.world.contactTest(&probe, cb);
    for (ColliderBinding* c : cb.found) out.push_back(c->collider);
    // Contacts arrive in the order Bullet visits objects, so sorting by ID gives callers a stable
    // list.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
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
        // Colliders that are part of a body have no object of their own and are drawn in the
        // body's colour, set in the next loop.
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
        // The drawer lives on the stack, so the world must let go of its pointer before this block
        // ends.
        im.world.setDebugDrawer(nullptr);
    }
    if (rays) {
        for (const RayRecord& r : im.rays) {
            out.push_back({r.from, r.to, r.hit ? PhysicsDebug::kRayHit : PhysicsDebug::kRayMiss});
            if (r.hit) out.push_back({r.to, r.to + r.normal * 0.25f, PhysicsDebug::kNormal});
        }
        // Each recorded ray is handed out once. Lines are appended to out, which is not cleared
        // here.
        im.rays.clear();
    }
}

}  // namespace vk
