// NavMeshAgent: the script-facing half of an agent; the NavigationWorld service plans and
// moves it. See NavMeshAgent.h.
#include "platform/nav/NavMeshAgent.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {

VORNEK_REFLECT(NavMeshAgent,
    FIELD(speed), FIELD(acceleration), FIELD(angularSpeed), FIELD(stoppingDistance), FIELD(radius),
    FIELD(height), FIELD(baseOffset), FIELD(updatePosition), FIELD(updateRotation), FIELD(obstacleAvoidanceType));

NavMeshAgent::~NavMeshAgent() {
    // Withdraws an agent destroyed while still enrolled, so that the service is told before the
    // object goes away.
    if (nav_) nav_->Withdraw(*this);
}

void NavMeshAgent::OnEnable() {
    // A set nav_ means the agent is already enrolled, so a repeated enable does not enroll it
    // twice.
    if (!nav_) World::Current().ServiceOf<NavigationWorld>().Enroll(*this);
}

void NavMeshAgent::OnDisable() {
    // A disabled agent leaves the crowd and its path: its Transform is the caller's again.
    if (nav_) nav_->Withdraw(*this);
}

void NavMeshAgent::ClearPathState() {
    wantsPath_ = hasPath_ = pathPending_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    remainingStamp_ = 0;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!nav_) {
        // The target is not stored for later: the caller has to ask again once the agent is
        // enabled.
        Debug::LogError("NAV: SetDestination on agent '" + gameObject()->name +
                        "' while it is disabled or inactive is ignored; enable it first");
        return false;
    }
    return nav_->RequestDestination(*this, target);
}

// The order of the tests matters. Outside the crowd the answer is infinite, even with no path
// wanted; inside it, no wanted path means 0. A path still pending gives infinity, so a test such
// as `remainingDistance() <= stoppingDistance` does not report arrival before planning is done.
float NavMeshAgent::remainingDistance() const {
    if (!nav_ || crowdIndex_ < 0) return Mathf::Infinity;
    if (!wantsPath_) return 0.f;
    if (pathPending_ || !hasPath_) return Mathf::Infinity;
    return nav_->RemainingDistance(*this);
}

void NavMeshAgent::SetVelocity(Vector3 v) {
    if (nav_) nav_->SetVelocity(*this, v);
}

bool NavMeshAgent::Warp(Vector3 position) {
    return nav_ ? nav_->Warp(*this, position) : false;
}

void NavMeshAgent::ResetPath() {
    if (nav_) nav_->ResetPath(*this);
    else ClearPathState();
}

}  // namespace vk
