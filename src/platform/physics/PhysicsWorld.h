#pragma once
// PhysicsWorld: the World's physics service. It owns the simulation (Bullet, hidden in the
// .cpp), keeps it in step with the colliders, bodies and particle systems that register with
// it, and after each fixed step delivers trigger, contact and particle callbacks. Installed on
// first use by World::Current().ServiceOf<PhysicsWorld>(); game code talks to it through
// Physics::, Rigidbody and the colliders.
//
// One Step(dt):
//   1. transforms → physics: kinematic bodies and moved static colliders take their
//      transform's placement; dynamic bodies whose transform a script moved are placed there;
//      changed designer fields (mass, kinematic, radius, layer, isTrigger ...) are applied;
//   2. one simulation step of dt;
//   3. physics → transforms: awake dynamic bodies write their placement back;
//   4. contact and trigger enters/exits, from contact points at distance <= 0 (exact shapes);
//   5. particle systems move and report their hits.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Entity.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsDebug.h"
#include "platform/runtime/Services.h"

namespace vk {

class ParticleSystem;

class PhysicsWorld : public PhysicsService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current World's physics world, installed if it has none yet.
    static PhysicsWorld& Get();
    /// The installed one, or nullptr (no World, or nothing used physics yet).
    static PhysicsWorld* Find();

    void Step(float dt) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;

    // ---- settings (Physics:: forwards here) ----
    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // ---- queries; `direction` must be unit length, `hitTriggers` already resolved ----
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool hitTriggers, RayHit* hit);
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool hitTriggers,
                    std::vector<RayHit>& out);
    void OverlapSphere(Vec3 center, float radius, LayerMask mask, bool hitTriggers, std::vector<Collider*>& out);
    void SyncTransforms();

    // ---- debug drawing ----
    void CollectDebugLines(std::vector<PhysicsDebugLine>& out, bool colliders, bool rays);
    void SetRecordRays(bool on);
    bool recordRays() const { return recordRays_; }

    /// Steps run so far.
    std::uint64_t stepCount() const { return stepCount_; }
    int colliderCount() const;
    int bodyCount() const;

    /// Whether `go` may receive physics callbacks now: it and every parent active, none of
    /// them being destroyed, and its scene not unloading.
    bool Receives(const Entity* go) const;
    /// Calls `fn` on each enabled behaviour of `go` (physics components excluded) if `go`
    /// receives callbacks. Safe against behaviours that destroy or disable others meanwhile.
    template <class F> void ForEachReceiver(Entity* go, F&& fn) const;

    // ---- engine internals, called by the physics components ----
    void Add(Collider& c);
    /// Takes the collider out; its partners get their exits unless `sendExits` is false (a
    /// collider freed outside the frame's lifecycle, when nothing should be called).
    void Remove(Collider& c, bool sendExits = true);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    Bounds BoundsOf(const Collider& c) const;
    Rigidbody* BodyOf(const Collider& c) const;
    Vec3 Velocity(const Rigidbody& b) const;
    void SetVelocity(Rigidbody& b, Vec3 v);
    Vec3 AngularVelocity(const Rigidbody& b) const;
    void SetAngularVelocity(Rigidbody& b, Vec3 w);
    Vec3 BodyPosition(const Rigidbody& b) const;
    Quat BodyRotation(const Rigidbody& b) const;
    void MoveBody(Rigidbody& b, const Vec3* position, const Quat* rotation);
    void ApplyForce(Rigidbody& b, Vec3 force, ForceKind mode);
    void ApplyForceAtPosition(Rigidbody& b, Vec3 force, Vec3 position, ForceKind mode);
    void ApplyTorque(Rigidbody& b, Vec3 torque, ForceKind mode);
    Vec3 PointVelocity(const Rigidbody& b, Vec3 worldPoint) const;
    void SetSleeping(Rigidbody& b, bool sleep);
    bool IsSleeping(const Rigidbody& b) const;

    // Pairs with a trigger on either side are told apart from touching without working out
    // how deep they overlap. Exact mode (for tests comparing the two) gives every pair found
    // from then on the full solver, as solid pairs have; the count says how many trigger
    // pairs took the cheap way so far.
    void SetExactTriggerPairs(bool exact);
    int cheapTriggerPairsMade() const;

    struct Impl;  // the Bullet side

private:
    static bool IsPhysicsComponent(const Component* c);

    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
    bool recordRays_ = false;
    std::uint64_t stepCount_ = 0;
    const Scene* unloadingScene_ = nullptr;  // objects of a scene being unloaded get no callbacks
};

template <class F>
void PhysicsWorld::ForEachReceiver(Entity* go, F&& fn) const {
    if (!go || !Receives(go)) return;
    // Copy first: a callback may add or destroy components of this object.
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !IsPhysicsComponent(b)) targets.emplace_back(b);
    }
    for (auto& r : targets) {
        Behaviour* b = r.get();
        if (b && b->enabled() && !b->IsDestroyRequested() && Receives(go)) fn(b);
    }
}

}  // namespace vk
