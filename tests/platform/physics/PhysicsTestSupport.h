#pragma once
// Small builders for physics tests: boxes, balls and bodies placed in code, and a behaviour
// that writes down every physics callback it receives.
#include <algorithm>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace vk::test {

/// Records callbacks as short lines: "+T name" / "-T name" (trigger enter/exit with the other
/// collider's object), "+C name" / "-C name" (collision), "P name" (particle collision).
class EventLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<std::string>* copyTo = nullptr;  // also written here (outlives a destroyed object)
    Collision lastEnter;  // copy of the last OnContactBegan argument

    void OnTriggerEntered(Collider* other) override { Add("+T " + other->entity()->name); }
    void OnTriggerLeft(Collider* other) override { Add("-T " + other->entity()->name); }
    void OnContactBegan(const Collision& c) override {
        Add("+C " + c.entity->name);
        lastEnter = c;
    }
    void OnContactEnded(const Collision& c) override { Add("-C " + c.entity->name); }
    void OnParticleHit(Entity* other) override { Add("P " + other->name); }
    void Add(const std::string& e) {
        events.push_back(e);
        if (copyTo) copyTo->push_back(e);
    }

    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

class PhysicsTest : public WorldTest {
protected:
    Entity* Box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), Transform* parent = nullptr) {
        Entity* go = Make(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    Entity* Ball(const std::string& name, Vec3 position, float radius = 0.5f, Transform* parent = nullptr) {
        Entity* go = Make(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
    static Rigidbody* Body(Entity* go, float mass = 1.f, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->pulledByGravity = gravity;
        return rb;
    }
    static EventLog* Log(Entity* go) { return go->AddComponent<EventLog>(); }
    PhysicsWorld& physics() { return PhysicsWorld::Get(); }
    /// Runs frames until `n` more physics steps have happened.
    void StepPhysics(int n) {
        std::uint64_t until = physics().stepCount() + std::uint64_t(n);
        while (physics().stepCount() < until) StepFrames(1);
    }
};

inline void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace vk::test
