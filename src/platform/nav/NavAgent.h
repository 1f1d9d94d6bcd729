#pragma once
// NavAgent: walks its object along the navigation mesh toward a destination, steering
// around other agents. Soldiers, the player rig and the diver drive it from their scripts;
// the NavigationWorld service moves every enabled agent once per frame, after Update.
#include <cstdint>

#include "platform/nav/NavMesh.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class NavigationWorld;

/// How carefully an agent steers around other agents (dearer as it gets better).
enum class AvoidanceQuality { None, Low, Medium, Good, High };
VORNEK_ENUM(AvoidanceQuality, None, Low, Medium, Good, High)

class NavAgent : public Behaviour {
public:
    NavAgent() = default;
    ~NavAgent() override;

    // ---- designer-set; read every frame, so scripts may change them at any time ----
    float speed = 3.5f;              ///< Top speed along the path, units per second. Negative acts as 0.
    float acceleration = 8.f;        ///< Units per second², both speeding up and braking.
    float angularSpeed = 120.f;      ///< Degrees per second the object turns toward its motion.
    float stoppingDistance = 0.f;    ///< The agent brakes to a halt this far (along the path) before the end.
    float radius = 0.4f;             ///< Scene units other agents keep clear of.
    float height = 1.8f;             ///< Scene units.
    float baseOffset = 0.f;          ///< Height of the object's pivot above the mesh surface.
    bool updatePosition = true;      ///< Move the Transform; when false only nextPosition advances.
    bool updateRotation = true;      ///< Turn the Transform toward the direction of motion.
    AvoidanceQuality avoidance = AvoidanceQuality::Medium;

    /// Holds the agent (it brakes with `acceleration`) while keeping its path; false resumes.
    bool isStopped = false;

    /// Asks for a path to `target` (to the mesh point nearest to it, within 2 units sideways
    /// and 4 up or down). The path is planned during the next navigation step: until then
    /// pathPending() is true. False when the agent is disabled, off the mesh, or the target
    /// is nowhere near the mesh.
    bool SetDestination(Vec3 target);
    /// The point last passed to SetDestination (as given, not snapped to the mesh).
    Vec3 destination() const { return destination_; }
    /// A path is being followed (complete or partial). Stays true on arrival, until
    /// ResetPath, a failed request, or disabling the agent.
    bool hasPath() const { return hasPath_; }
    /// A destination was set and its path is not planned yet.
    bool pathPending() const { return pathPending_; }
    /// Status of the current path; PathInvalid when there is none.
    NavPathStatus pathStatus() const { return pathStatus_; }
    /// Scene units along the path from the agent to its end. Infinity while unknown (path
    /// pending, request failed, agent off the mesh or disabled); 0 with no destination.
    float remainingDistance() const;
    /// Velocity the agent steers for this frame (path plus avoidance), units per second.
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    /// Actual velocity, units per second.
    Vec3 velocity() const { return velocity_; }
    /// Overrides the current velocity (e.g. zero for a dead stop); steering goes on from it.
    void SetVelocity(Vec3 v);
    /// The simulated position on the mesh (equals the Transform's, less baseOffset, while
    /// updatePosition is on).
    Vec3 nextPosition() const { return nextPosition_; }
    /// The agent is enabled and stands on the mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    /// Moves the agent to the mesh point nearest `position` at once (no walking), keeping its
    /// destination. False (nothing moves) when disabled or no mesh is near.
    bool Warp(Vec3 position);
    /// Drops the path; the agent brakes to a halt.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    void ClearPathState();

    NavigationWorld* nav_ = nullptr;  // set while enrolled (enabled and active)
    int enrolledIndex_ = -1;          // position in the service's agent list
    int crowdIndex_ = -1;             // slot in the crowd; -1 while off the mesh
    bool wantsPath_ = false;          // a destination is set (until ResetPath/disable)
    bool hasPath_ = false;
    bool pathPending_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::PathInvalid;
    Vec3 destination_;
    Vec3 nextPosition_;
    Vec3 velocity_;
    Vec3 desiredVelocity_;
    Vec3 lastWrittenPosition_;     // where the service last put the Transform (detects outside moves)
    bool transformSynced_ = false;    // lastWrittenPosition_ is meaningful
    bool reportedOffMesh_ = false;
    mutable std::uint64_t remainingStamp_ = 0;  // navigation step of the cached remaining distance
    mutable float remainingCache_ = 0.f;
};

}  // namespace vk
