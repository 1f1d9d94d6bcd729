// Physics cost: 50 boxes dropped onto a ground, stepped through our components and
// PhysicsWorld::Step against a bare btDiscreteDynamicsWorld::stepSimulation of the same
// scene (same shapes, masses, damping, sleeping thresholds and world settings); and a
// closest-hit ray cast through Physics::Raycast against a bare rayTest. Prints the ratios
// (goals: stepping at most 1.10, a ray cast at most 1.2).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/object/Entity.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

using namespace vk;

constexpr int kBoxes = 50;
constexpr float kDt = 0.02f;
constexpr int kEpisodeSteps = 200;    // 4 s: falling, piling up, settling
constexpr int kSettleSteps = 600;     // long enough for the whole pile to fall asleep
constexpr int kRaysPerSample = 64;

// Columns over a 3 × 3 area, so the boxes land on each other.
struct Start {
    Vec3 position;
    Quat rotation;
};
Start StartOf(int i) {
    int layer = i / 9, cell = i % 9;
    float x = float(cell % 3 - 1) * 0.8f + 0.05f * float(layer % 3);
    float z = float(cell / 3 - 1) * 0.8f - 0.04f * float(layer % 2);
    return {{x, 1.f + 1.3f * float(layer), z}, Quat::Euler(7.f * float(i % 5), 11.f * float(i % 7), 5.f * float(i % 3))};
}

// A fixed spread of rays from above down the columns, the same for both sides.
struct RayPath {
    Vec3 origin, direction;
};
std::vector<RayPath> DownRays() {
    std::vector<RayPath> rays;
    for (int i = 0; i < 256; ++i) {
        float a = 0.37f * float(i), r = 0.1f * float(i % 23);
        Vec3 origin{r * std::cos(a), 12.f, r * std::sin(a)};
        Vec3 target{0.3f * std::sin(1.7f * float(i)), 0.f, 0.3f * std::cos(2.3f * float(i))};
        rays.push_back({origin, (target - origin).normalized()});
    }
    return rays;
}

// Short, cheap rays: level across the lowest boxes, each meeting one or two of them.
std::vector<RayPath> SideRays() {
    std::vector<RayPath> rays;
    for (int i = 0; i < 256; ++i) {
        float x = -1.2f + 2.4f * float(i % 16) / 15.f, y = 0.6f + 0.05f * float(i / 16);
        rays.push_back({{x, y, -6.f}, Vec3::forward()});
    }
    return rays;
}

// ---- through the engine -----------------------------------------------------------------

struct EngineSim {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> bodies;

    EngineSim() {
        Log::SetPrinting(false);
        Entity* ground = Entity::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
        for (int i = 0; i < kBoxes; ++i) {
            Entity* go = Entity::Create("Box");
            go->AddComponent<BoxCollider>();
            bodies.push_back(go->AddComponent<Rigidbody>());
        }
        physics = &PhysicsWorld::Get();
        Reset();
    }
    void Reset() {
        for (int i = 0; i < kBoxes; ++i) {
            Start s = StartOf(i);
            bodies[i]->transform()->SetPosition(s.position);
            bodies[i]->transform()->SetRotation(s.rotation);
            bodies[i]->SetVelocity({});
            bodies[i]->SetAngularVelocity({});
            bodies[i]->WakeUp();
        }
        Physics::SyncTransforms();  // as the raw side places its bodies at once
    }
    void Step() { physics->Step(kDt); }
    int OnCreate() const {
        int n = 0;
        for (Rigidbody* b : bodies) n += !b->IsSleeping();
        return n;
    }
};

// ---- the bare library -------------------------------------------------------------------

struct RawSim {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawSim() {
        // The engine's world settings: gravity, boxes whose bounding boxes are refreshed only
        // while awake, sleeping below 0.1 units/s and 0.1 radians/s, angular drag 0.05.
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        // The usual static ground: a body of mass 0, which Bullet keeps asleep.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.f, nullptr, &groundShape);
        ground = std::make_unique<btRigidBody>(groundInfo);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(ground.get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.f, inertia);
        const float angularDamping = 1.f - std::pow(1.f + 0.05f * kDt, -1.f / kDt);
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &boxShape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setSleepingThresholds(0.1f, 0.1f);
            body->setDamping(0.f, angularDamping);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        Reset();
    }
    ~RawSim() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    void Reset() {
        for (int i = 0; i < kBoxes; ++i) {
            Start s = StartOf(i);
            btTransform t(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w),
                          btVector3(s.position.x, s.position.y, s.position.z));
            btRigidBody& b = *bodies[i];
            b.setWorldTransform(t);
            b.setInterpolationWorldTransform(t);
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.activate(true);
        }
        world.updateAabbs();  // bounding boxes follow placements only in a step otherwise
    }
    void Step() { world.stepSimulation(kDt, 0, kDt); }
};

// One of each for the whole run (one World may exist at a time).
EngineSim& Engine() {
    static EngineSim sim;
    return sim;
}
RawSim& Raw() {
    static RawSim sim;
    return sim;
}

// Both piles at their starting poses, unstepped: the same geometry on both sides for ray
// casts (two simulations of a pile never come to rest in exactly the same shape).
void Place() {
    Engine().Reset();
    Raw().Reset();
}

// Both piles dropped and come to rest.
void Settle() {
    Engine().Reset();
    Raw().Reset();
    for (int i = 0; i < kSettleSteps; ++i) {
        Engine().Step();
        Raw().Step();
    }
}

using Clock = std::chrono::steady_clock;
struct Figures {
    double ours = 0, raw = 0;
    bool measured() const { return raw > 0; }
};
Figures g_pile, g_asleep, g_ray, g_shortRay;

// Times one call of `a` and one of `b`, in alternating order from one call to the next, so
// neither side always runs on a warm cache. Returns (seconds of a, seconds of b).
template <class A, class B>
std::pair<double, double> TimePair(bool aFirst, A&& a, B&& b) {
    auto t0 = Clock::now();
    if (aFirst) a(); else b();
    auto t1 = Clock::now();
    if (aFirst) b(); else a();
    auto t2 = Clock::now();
    double first = std::chrono::duration<double>(t1 - t0).count();
    double second = std::chrono::duration<double>(t2 - t1).count();
    return aFirst ? std::pair{first, second} : std::pair{second, first};
}

// The pile from the drop to rest: both sides step together through whole episodes of the
// same scene; setting a new episode up is not timed. Reported time is our step.
void BM_PileStepVsRawBullet(benchmark::State& state) {
    EngineSim& engine = Engine();
    RawSim& raw = Raw();
    engine.Reset();
    raw.Reset();
    double ours = 0, bare = 0;
    int step = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (step == kEpisodeSteps) {
            engine.Reset();
            raw.Reset();
            step = 0;
        }
        auto [o, r] = TimePair(oursFirst, [&] { engine.Step(); }, [&] { raw.Step(); });
        ours += o;
        bare += r;
        state.SetIterationTime(o);
        oursFirst = !oursFirst;
        ++step;
    }
    const double n = double(state.iterations());
    g_pile = {ours / n * 1e6, bare / n * 1e6};
    state.counters["raw_us"] = g_pile.raw;
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_PileStepVsRawBullet)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The same pile once it has settled and fallen asleep: what an idle level costs.
void BM_SleepingPileStepVsRawBullet(benchmark::State& state) {
    EngineSim& engine = Engine();
    RawSim& raw = Raw();
    Settle();
    double ours = 0, bare = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        auto [o, r] = TimePair(oursFirst, [&] { engine.Step(); }, [&] { raw.Step(); });
        ours += o;
        bare += r;
        state.SetIterationTime(o);
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    g_asleep = {ours / n * 1e6, bare / n * 1e6};
    state.counters["raw_us"] = g_asleep.raw;
    state.counters["ratio"] = ours / bare;
    state.counters["awake"] = engine.OnCreate();
}
BENCHMARK(BM_SleepingPileStepVsRawBullet)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Closest-hit rays at the columns of boxes: Physics::Raycast with the default mask (which builds
// a RayHit with its references) against rayTest with a ClosestRayResultCallback. Rays
// from above run down a column of boxes (costly for both); rays from the side are cheap,
// which shows what our wrapper adds to a single short test.
void RaysVsRawRayTest(benchmark::State& state, const std::vector<RayPath>& rays, float length, Figures& out) {
    RawSim& raw = Raw();
    std::size_t next = 0;
    int hitsOurs = 0, hitsRaw = 0;
    double ours = 0, bare = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        std::size_t first = next;
        next = (next + kRaysPerSample) % rays.size();
        auto [o, r] = TimePair(
            oursFirst,
            [&] {
                for (int k = 0; k < kRaysPerSample; ++k) {
                    const RayPath& s = rays[(first + std::size_t(k)) % rays.size()];
                    RayHit hit;
                    hitsOurs += Physics::Raycast(s.origin, s.direction, hit, length);
                    benchmark::DoNotOptimize(hit.distance);
                }
            },
            [&] {
                for (int k = 0; k < kRaysPerSample; ++k) {
                    const RayPath& s = rays[(first + std::size_t(k)) % rays.size()];
                    btVector3 from(s.origin.x, s.origin.y, s.origin.z);
                    btVector3 to = from + btVector3(s.direction.x, s.direction.y, s.direction.z) * length;
                    btCollisionWorld::ClosestRayResultCallback cb(from, to);
                    raw.world.rayTest(from, to, cb);
                    hitsRaw += cb.hasHit();
                    benchmark::DoNotOptimize(cb.m_closestHitFraction);
                }
            });
        ours += o;
        bare += r;
        state.SetIterationTime(o);  // one iteration is a batch of kRaysPerSample rays
        oursFirst = !oursFirst;
    }
    const double rays_ = double(state.iterations()) * kRaysPerSample;
    out = {ours / rays_ * 1e6, bare / rays_ * 1e6};
    state.counters["ours_us_per_ray"] = out.ours;
    state.counters["raw_us_per_ray"] = out.raw;
    state.counters["ratio"] = ours / bare;
    state.counters["hits_differ"] = hitsOurs - hitsRaw;
}

void BM_RaycastDownThePileVsRawRayTest(benchmark::State& state) {
    Place();
    static const std::vector<RayPath> rays = DownRays();
    RaysVsRawRayTest(state, rays, 30.f, g_ray);
}
BENCHMARK(BM_RaycastDownThePileVsRawRayTest)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RaycastAcrossThePileVsRawRayTest(benchmark::State& state) {
    Place();
    static const std::vector<RayPath> rays = SideRays();
    RaysVsRawRayTest(state, rays, 12.f, g_shortRay);
}
BENCHMARK(BM_RaycastAcrossThePileVsRawRayTest)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (g_pile.measured())
        std::printf("pile of %d boxes, step / raw stepSimulation: %.1f / %.1f us = %.3f (goal <= 1.10)\n", kBoxes, g_pile.ours,
                    g_pile.raw, g_pile.ours / g_pile.raw);
    if (g_asleep.measured())
        std::printf("same pile asleep, step / raw stepSimulation: %.2f / %.2f us = %.3f\n", g_asleep.ours, g_asleep.raw,
                    g_asleep.ours / g_asleep.raw);
    if (g_ray.measured())
        std::printf("closest-hit ray down the pile, Physics::Raycast / raw rayTest: %.3f / %.3f us = %.3f (goal <= 1.2)\n",
                    g_ray.ours, g_ray.raw, g_ray.ours / g_ray.raw);
    if (g_shortRay.measured())
        std::printf("closest-hit ray across the pile, Physics::Raycast / raw rayTest: %.3f / %.3f us = %.3f (goal <= 1.2)\n",
                    g_shortRay.ours, g_shortRay.raw, g_shortRay.ours / g_shortRay.raw);
    benchmark::Shutdown();
    return 0;
}
