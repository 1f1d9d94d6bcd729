// Navigation step cost: 50 agents patrolling across a pillared 60 x 60 floor, stepped
// through NavAgent components and NavigationWorld::Step, against a bare dtCrowd::update
// on the same mesh tile with the same agents, parameters and patrols. Prints the ratio
// (goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

using namespace vk;

constexpr int kAgents = 50;
constexpr float kDt = 1.f / 60.f;
constexpr float kArriveSqr = 0.5f * 0.5f;
const float kSnap[3] = {2.f, 4.f, 2.f};  // as the engine snaps destinations

// Each agent walks between a point on a ring and the opposite point, so every path crosses
// the middle and avoidance always has neighbours to work on.
Vec3 Patrol(int i, int leg) {
    const float a = 2.f * math::PI * float(i) / float(kAgents);
    const float r = leg % 2 ? -22.f : 22.f;
    return {r * std::cos(a), 0.f, r * std::sin(a)};
}

void BuildLevel() {
    auto box = [](Vec3 c, Vec3 size) {
        Entity* go = Entity::Create("Geometry");
        go->transform()->SetPosition(c);
        go->AddComponent<NavMeshSource>()->size = size;
    };
    box({0, -0.1f, 0}, {60, 0.2f, 60});
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            if ((x + z) % 2 == 0 && (x || z)) box({x * 8.f, 1.5f, z * 8.f}, {1.5f, 3.f, 1.5f});
}

// ---- through the engine -----------------------------------------------------------------

struct EngineSim {
    World world;
    NavigationWorld* nav = nullptr;
    std::vector<NavAgent*> agents;
    std::vector<int> leg;

    EngineSim() {
        Log::SetPrinting(false);
        BuildLevel();
        NavMesh::Build();
        nav = &world.ServiceOf<NavigationWorld>();
        for (int i = 0; i < kAgents; ++i) {
            Entity* go = Entity::Create("Agent");
            go->transform()->SetPosition(Patrol(i, 0));
            agents.push_back(go->AddComponent<NavAgent>());
            leg.push_back(1);
            agents.back()->SetDestination(Patrol(i, 1));
        }
    }
    void Step() {
        for (int i = 0; i < kAgents; ++i) {
            Vec3 d = agents[i]->transform()->position() - Patrol(i, leg[i]);
            if (d.x * d.x + d.z * d.z < kArriveSqr) agents[i]->SetDestination(Patrol(i, ++leg[i]));
        }
        nav->Step(kDt);
    }
};

// ---- the bare library -------------------------------------------------------------------

// The engine's "moderate" avoidance and agent parameters, restated for the bare crowd.
dtObstacleAvoidanceParams Moderate() {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    return p;
}

struct RawSim {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    std::vector<int> idx, leg;

    explicit RawSim(const std::vector<std::uint8_t>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
        std::memcpy(data, tile.data(), tile.size());
        mesh->init(data, int(tile.size()), DT_TILE_FREE_DATA);
        query->init(mesh, 2048);
        crowd->init(64, 1.f, mesh);
        dtObstacleAvoidanceParams p = Moderate();
        for (int i = 0; i < 4; ++i) crowd->setObstacleAvoidanceParams(i, &p);
        dtCrowdAgentParams ap{};
        ap.radius = 0.4f;
        ap.height = 1.8f;
        ap.maxAcceleration = 8.f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = ap.radius * 12.f;
        ap.pathOptimizationRange = ap.radius * 30.f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 1;
        for (int i = 0; i < kAgents; ++i) {
            float pos[3], nearest[3];
            Vec3 s = Patrol(i, 0);
            pos[0] = s.x, pos[1] = s.y, pos[2] = s.z;
            dtPolyRef ref = 0;
            query->findNearestPoly(pos, kSnap, &filter, &ref, nearest);
            idx.push_back(crowd->addAgent(nearest, &ap));
            leg.push_back(0);
            Retarget(i);
        }
    }
    ~RawSim() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    void Retarget(int i) {
        Vec3 t = Patrol(i, ++leg[i]);
        float pos[3] = {t.x, t.y, t.z}, nearest[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(pos, kSnap, &filter, &ref, nearest);
        crowd->requestMoveTarget(idx[i], ref, nearest);
    }
    void Step() {
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd->getAgent(idx[i])->npos;
            Vec3 t = Patrol(i, leg[i]);
            if ((p[0] - t.x) * (p[0] - t.x) + (p[2] - t.z) * (p[2] - t.z) < kArriveSqr) Retarget(i);
        }
        crowd->update(kDt, nullptr);
    }
};

// One of each for the whole run: patrols go on across iterations, so every step measured
// is one of agents in motion.
EngineSim& Engine() {
    static EngineSim sim;
    return sim;
}
RawSim& Raw() {
    static RawSim sim(Engine().nav->ExportTileData());
    return sim;
}

using Clock = std::chrono::steady_clock;
double g_rawMicros = 0, g_engineMicros = 0;

// Both simulations advance together, one step each per iteration (in alternating order), so
// the two are timed over the same moments of the same patrols: congestion, and with it the
// avoidance cost, is alike on both sides. Reported time is the engine's step.
void BM_NavigationStepVsRawCrowd(benchmark::State& state) {
    RawSim& raw = Raw();
    EngineSim& engine = Engine();
    double rawSec = 0, engineSec = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        double r, e;
        auto t0 = Clock::now();
        if (rawFirst) raw.Step(); else engine.Step();
        auto t1 = Clock::now();
        if (rawFirst) engine.Step(); else raw.Step();
        auto t2 = Clock::now();
        const double first = std::chrono::duration<double>(t1 - t0).count();
        const double second = std::chrono::duration<double>(t2 - t1).count();
        r = rawFirst ? first : second;
        e = rawFirst ? second : first;
        rawSec += r;
        engineSec += e;
        state.SetIterationTime(e);
        rawFirst = !rawFirst;
    }
    const double n = double(state.iterations());
    g_rawMicros = rawSec / n * 1e6;
    g_engineMicros = engineSec / n * 1e6;
    state.counters["raw_us"] = g_rawMicros;
    state.counters["ratio"] = engineSec / rawSec;
    int moving = 0;
    for (NavAgent* a : engine.agents) moving += a->velocity().length() > 0.5f;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_NavigationStepVsRawCrowd)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// For the record: the Recast build of this level (agents move onto each new mesh).
void BM_BuildLevelMesh(benchmark::State& state) {
    EngineSim& sim = Engine();
    for (auto _ : state) sim.nav->Build("bench");
    state.counters["polygons"] = sim.nav->polygonCount();
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_rawMicros > 0)
        std::printf("\nnavigation step / raw dtCrowd::update, %d agents: %.1f / %.1f us = %.3f (goal <= 1.10)\n", kAgents,
                    g_engineMicros, g_rawMicros, g_engineMicros / g_rawMicros);
    benchmark::Shutdown();
    return 0;
}
