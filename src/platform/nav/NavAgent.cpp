// NavAgent: the script-facing half of an agent; the NavigationWorld service plans and
// moves it. See NavAgent.h.
#include "platform/nav/NavAgent.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {

VORNEK_REFLECT(NavAgent,
    FIELD(speed), FIELD(acceleration), FIELD(angularSpeed), FIELD(stoppingDistance), FIELD(radius, Above(0)),
    FIELD(height, Above(0)), FIELD(baseOffset), FIELD(updatePosition), FIELD(updateRotation), FIELD(avoidance));

// Takes the agent out of the service before its memory goes, for one destroyed while still
// enrolled.
NavAgent::~NavAgent() {
    if (nav_) nav_->Withdraw(*this);
}

void NavAgent::OnEnable() {
    if (!nav_) World::Current().ServiceOf<NavigationWorld>().Enroll(*this);
}

void NavAgent::OnDisable() {
    // A disabled agent leaves the crowd and its path: its Transform is the caller's again.
    if (nav_) nav_->Withdraw(*this);
}

// The path flags, status and distance stamp go back to their starting values; destination_ and the
// velocities stay as they are.
void NavAgent::ClearPathState() {
    wantsPath_ = hasPath_ = pathPending_ = false;
    pathStatus_ = NavPathStatus::PathInvalid;
    remainingStamp_ = 0;
}

bool NavAgent::SetDestination(Vec3 target) {
    if (!nav_) {
        Log::Error("NAV: SetDestination on agent '" + entity()->name +
                        "' while it is disabled or inactive is ignored; enable it first");
        return false;
    }
    return nav_->RequestDestination(*this, target);
}

// The order of the checks matters: off the mesh gives Infinity even with no destination, and a
// pending or failed path gives Infinity rather than 0, so an arrival test such as
// remainingDistance() <= stoppingDistance does not pass before a path exists. On the mesh with no
// destination it does pass, as the result is 0.
float NavAgent::remainingDistance() const {
    if (!nav_ || crowdIndex_ < 0) return math::Infinity;
    if (!wantsPath_) return 0.f;
    if (pathPending_ || !hasPath_) return math::Infinity;
    return nav_->RemainingDistance(*this);
}

void NavAgent::SetVelocity(Vec3 v) {
    if (nav_) nav_->SetVelocity(*this, v);
}

bool NavAgent::Warp(Vec3 position) {
    return nav_ ? nav_->Warp(*this, position) : false;
}

// Also works while not enrolled: then just the agent's own path state is cleared.
void NavAgent::ResetPath() {
    if (nav_) nav_->ResetPath(*this);
    else ClearPathState();
}

}  // namespace vk
