// The narrow phase of PhysicsWorld: Bullet's dispatcher, except for pairs with a trigger on
// either side. Included only by the physics .cpp files (it names Bullet types).
#pragma once

#include <btBulletCollisionCommon.h>  // Required for: the dispatcher, algorithms, manifolds
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>  // Required for: the exact fallback

namespace vk::physics_internal {

// A trigger only asks whether a pair touches (distance <= 0) or stays within a small gap; it
// never uses how deep a pair overlaps. Bullet's generic convex-convex algorithm finds that
// depth with EPA every step for every deep pair, which is most of a step on a ship full of
// detector spheres. Pairs with a trigger on either side that would get that algorithm get
// TriggerOverlapAlgorithm instead; Bullet's special algorithms (sphere-sphere, box-box,
// sphere-triangle, convex-plane, compound and concave parents, whose children come back
// here) and every pair without a trigger are left exactly as Bullet makes them.
class TriggerPairDispatcher : public btCollisionDispatcher {
public:
    explicit TriggerPairDispatcher(btCollisionConfiguration* config);

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                        btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;

    // Trigger pairs found from now on ask the full solver (GJK and EPA) each step instead, into
    // the same fresh manifold: the exact answer tests compare against.
    bool exactTriggerPairs = false;
    int overlapPairsMade = 0;  // cheap TriggerOverlapAlgorithms made so far

private:
    btCollisionAlgorithmCreateFunc* convexConvex_ = nullptr;
    btGjkEpaPenetrationDepthSolver exactDepth_;  // for a pair GJK alone cannot settle
};

// Tests two convex shapes for "apart / within a gap / touching" with GJK alone, on the shapes
// without their margins, then takes the margins off the distance. The manifold is written
// afresh every step with at most one point (the distance, or a small negative one when the
// shapes' cores overlap), so no point from an earlier step keeps a pair alive.
class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                            const btCollisionObjectWrapper* body1Wrap, btConvexPenetrationDepthSolver* exactDepth, bool exact);
    ~TriggerOverlapAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1.f;  // triggers never stop anything moving
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        if (manifold_) manifoldArray.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;  // always our own (the dispatcher hands shared ones to Bullet)
    btConvexPenetrationDepthSolver* exactDepth_;
    bool exact_;  // always the full solver

    void ProcessExactly(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);
};

}  // namespace vk::physics_internal
