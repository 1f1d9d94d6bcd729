#pragma once
// Physics: the scene-wide physics queries and settings scripts use — ray casts, overlap
// tests, the layer collision matrix, gravity. Everything goes to the World's PhysicsWorld
// (installed on first use). Include this one header to get colliders and bodies too.
#include <vector>

#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace vk {

class Value;

/// Whether a query reports trigger colliders.
enum class TriggerQuery {
    UseGlobal,  ///< As Physics::queriesHitTriggers() says.
    Ignore,     ///< Never.
    Collide,    ///< Always.
};

/// What a ray cast struck. The references test absent once their target is destroyed, so a
/// hit kept in a field stays safe.
struct RayHit {
    Ref<Collider> collider;    ///< The collider struck.
    Ref<Rigidbody> rigidbody;  ///< Its body, or absent for a static collider.
    Ref<Transform> transform;  ///< The body's transform if there is a body, else the collider's.
    Vec3 point;             ///< World position of the hit.
    Vec3 normal;            ///< Unit surface normal at the hit, facing the ray.
    float distance = 0.f;      ///< From the ray's origin to `point` (units).
};

namespace Physics {

/// Every layer but NoRayHits: what ray casts test unless told otherwise.
inline constexpr LayerMask DefaultRayLayers{~(1u << Layers::NoRayHits)};
inline constexpr LayerMask AllLayers{0xFFFFFFFFu};

/// Closest collider on the segment from `origin` along `direction` (any length; normalised
/// here) up to `maxDistance` units, on a layer in `layerMask`. A ray starting inside a
/// collider does not hit that collider.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = math::Infinity,
             LayerMask layerMask = DefaultRayLayers,
             TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, RayHit& hitInfo, float maxDistance = math::Infinity,
             LayerMask layerMask = DefaultRayLayers,
             TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Raycast(const Ray& ray, float maxDistance = math::Infinity, LayerMask layerMask = DefaultRayLayers,
             TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance = math::Infinity,
             LayerMask layerMask = DefaultRayLayers,
             TriggerQuery triggers = TriggerQuery::UseGlobal);

/// Every collider on the ray, nearest first (one hit per collider).
std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = math::Infinity,
                                   LayerMask layerMask = DefaultRayLayers,
                                   TriggerQuery triggers = TriggerQuery::UseGlobal);
std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance = math::Infinity,
                                   LayerMask layerMask = DefaultRayLayers,
                                   TriggerQuery triggers = TriggerQuery::UseGlobal);

/// Colliders touching or inside the ball (exact shapes, not bounding boxes), in a stable order.
std::vector<Collider*> OverlapSphere(Vec3 position, float radius, LayerMask layerMask = AllLayers,
                                     TriggerQuery triggers = TriggerQuery::UseGlobal);
/// True when any collider touches the ball.
bool CheckSphere(Vec3 position, float radius, LayerMask layerMask = DefaultRayLayers,
                 TriggerQuery triggers = TriggerQuery::UseGlobal);

/// Layer collision matrix: colliders on `layer1` and `layer2` pass through each other and
/// raise no contact or trigger callbacks while ignored. Layers 0..31; symmetric.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

/// Whether queries report triggers when they say UseGlobal (on at start).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool on);

/// Units per second², (0, -9.81, 0) at start.
Vec3 gravity();
void SetGravity(Vec3 g);

/// Pushes transforms moved since the last physics step into the physics world now, so a query
/// made right after moving objects sees them where they are (steps do this on their own).
void SyncTransforms();

/// Reads the project's physics settings: either the whole assets/project.json value (its
/// "physics" member is used) or that member itself:
///   { "ignoreLayerCollisions": [[8, 9], ["Player", "Ragdoll"]], "queriesHitTriggers": true,
///     "gravity": [0, -9.81, 0] }
/// Bad entries are reported on the log ("PHYS: ...") and skipped.
void ApplyProjectSettings(const Value& settings);

}  // namespace Physics
}  // namespace vk
