// TriggerPairDispatcher and TriggerOverlapAlgorithm: trigger pairs answered by GJK alone.
#include "platform/physics/TriggerPairDispatcher.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>  // Required for: the size of the pool's blocks
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>               // Required for: GJK distance without margins
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>       // Required for: the exact fallback
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>  // Required for: the exact fallback

#include <new>

namespace vk::physics_internal {

namespace {

// What a pair whose shapes' cores overlap reports: touching, by a depth nobody reads.
constexpr btScalar kInsideDepth = 1e-4f;

btVector3 UnitOr(const btVector3& v, const btVector3& otherwise) {
    btScalar len = v.length();
    return len > btScalar(1e-6) ? v / len : otherwise;
}

}  // namespace

// The dispatcher's pool holds blocks the size of Bullet's largest algorithm; ours must fit.
static_assert(sizeof(TriggerOverlapAlgorithm) <= sizeof(btConvexConvexAlgorithm));

TriggerPairDispatcher::TriggerPairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    // Two hulls have no special algorithm, so what they get is the generic one.
    convexConvex_ = config->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
}

btCollisionAlgorithm* TriggerPairDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                           const btCollisionObjectWrapper* body1Wrap,
                                                           btPersistentManifold* sharedManifold,
                                                           ebtDispatcherQueryType queryType) {
    // A trigger is an object without contact response. Closest-point queries and children
    // writing into a parent's shared manifold (a concave mesh's triangles) stay Bullet's.
    bool trigger = !body0Wrap->getCollisionObject()->hasContactResponse() ||
                   !body1Wrap->getCollisionObject()->hasContactResponse();
    if (!trigger || queryType != BT_CONTACT_POINT_ALGORITHMS || sharedManifold)
        return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
    int t0 = body0Wrap->getCollisionShape()->getShapeType();
    int t1 = body1Wrap->getCollisionShape()->getShapeType();
    if (m_doubleDispatchContactPoints[t0][t1] != convexConvex_)
        return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    ci.m_manifold = nullptr;
    if (!exactTriggerPairs) ++overlapPairsMade;
    void* mem = allocateCollisionAlgorithm(int(sizeof(TriggerOverlapAlgorithm)));
    return new (mem) TriggerOverlapAlgorithm(ci, body0Wrap, body1Wrap, &exactDepth_, exactTriggerPairs);
}

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0Wrap,
                                                 const btCollisionObjectWrapper* body1Wrap,
                                                 btConvexPenetrationDepthSolver* exactDepth, bool exact)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap), exactDepth_(exactDepth), exact_(exact) {}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                               const btCollisionObjectWrapper* body1Wrap,
                                               const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // The manifold holds the bodies in this algorithm's order. Where the result holds them the
    // other way round (a compound that is the pair's second object), addContactPoint turns the
    // point, the normal and the child indices the parent set on the result to match.
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject());
    resultOut->setPersistentManifold(manifold_);
    manifold_->clearManifold();

    auto* a = static_cast<const btConvexShape*>(body0Wrap->getCollisionShape());
    auto* b = static_cast<const btConvexShape*>(body1Wrap->getCollisionShape());
    const btTransform& ta = body0Wrap->getWorldTransform();
    const btTransform& tb = body1Wrap->getWorldTransform();
    if (exact_) return ProcessExactly(a, ta, b, tb, dispatchInfo, resultOut);
    const btScalar marginA = a->getMargin(), marginB = b->getMargin();
    const btVector3 apart = ta.getOrigin() - tb.getOrigin();  // B toward A

    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, apart * ta.getBasis() /* in A's frame */, r)) {
        // The cores' nearest points; the shapes are their cores grown by their margins.
        btVector3 n = UnitOr(r.witnesses[0] - r.witnesses[1], UnitOr(apart, btVector3(0, 1, 0)));
        btScalar gap = (r.witnesses[0] - r.witnesses[1]).length() - marginA - marginB;
        resultOut->addContactPoint(n, r.witnesses[1] + n * marginB, gap);  // dropped beyond the breaking threshold
        return;
    }
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
        btVector3 n = UnitOr(apart, btVector3(0, 1, 0));
        resultOut->addContactPoint(n, tb.getOrigin(), -(marginA + marginB) - kInsideDepth);
        return;
    }
    // GJK gave up: ask the full solver rather than guess.
    ProcessExactly(a, ta, b, tb, dispatchInfo, resultOut);
}

void TriggerOverlapAlgorithm::ProcessExactly(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                                             const btTransform& tb, const btDispatcherInfo& dispatchInfo,
                                             btManifoldResult* resultOut) {
    // As Bullet's convex-convex algorithm asks it, minus the points kept from earlier steps.
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(a, b, &simplex, exactDepth_);
    btGjkPairDetector::ClosestPointInput input;
    btScalar reach = a->getMargin() + b->getMargin() + manifold_->getContactBreakingThreshold();
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = ta;
    input.m_transformB = tb;
    gjk.getClosestPoints(input, *resultOut, dispatchInfo.m_debugDraw);
}

}  // namespace vk::physics_internal
