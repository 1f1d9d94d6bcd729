// The navigation service: one Detour mesh (a solo tile), a query object for the NavMesh
// calls, and one dtCrowd stepping every enrolled NavAgent. See NavigationWorld.h.
#include "platform/nav/NavigationWorld.h"

#include <DetourAlloc.h>       // Required for: dtFree() when a tile cannot be handed over
#include <DetourCrowd.h>       // Required for: dtCrowd, agent parameters, avoidance parameters
#include <DetourNavMesh.h>     // Required for: dtNavMesh, tiles and polygons
#include <DetourNavMeshQuery.h>  // Required for: nearest polygon, findPath, findStraightPath

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {

// How far from the mesh a point may lie and still count as on it, for agent placement,
// destinations and path ends: 2 units sideways, 4 up or down (a ladder, a raised spawn).
constexpr float kSnapHalfExtents[3] = {2.f, 4.f, 2.f};
// Polygons a planned path may cross, and corners its straight version may have.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
// Crowd corridors hold at most 256 polygons (dtCrowd's fixed path result size), so a
// straight path along one has at most one corner more, plus the start.
constexpr int kMaxCorridorCorners = 258;
// A Transform that moved more than this (scene units) since the service placed it was moved
// by someone else: the agent follows it there.
constexpr float kOutsideMoveSqr = 1e-3f * 1e-3f;
constexpr int kInitialCrowdCapacity = 64;
// An agent within 0.1 degrees of its direction of motion counts as facing it (cos² of that).
constexpr float kFacingCosSqr = 0.999997f;
// The four avoidance slots the crowd offers hold the four qualities, low to high.
// Sampling grows with divisions x rings x depth; the crowd's own defaults (7, 2, 5) cost
// about four times the rest of its update, "moderate" (5, 2, 2) about a quarter of that.
struct AvoidanceSampling { unsigned char divs, rings, depth; };
constexpr AvoidanceSampling kAvoidanceQualities[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }
void F(Vec3 v, float* f) { f[0] = v.x; f[1] = v.y; f[2] = v.z; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
/// A script-set quantity clamped to [lo, inf); NaN or infinity (a bad computation upstream)
/// becomes `lo`, so one agent's bad value never reaches the crowd's shared state.
float AtLeast(float v, float lo) { return std::isfinite(v) && v > lo ? v : lo; }

std::string Fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", double(v));
    return b;
}
std::string Fmt(Vec3 v) { return "(" + Fmt(v.x) + ", " + Fmt(v.y) + ", " + Fmt(v.z) + ")"; }

/// "scene 'Gameplay1', object 'Level/Floor'" for content messages.
std::string Where(const Entity* go) {
    std::string path = go->name;
    for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->entity()->name + "/" + path;
    return "scene '" + (go->scene() ? go->scene()->name() : std::string("?")) + "', object '" + path + "'";
}

dtQueryFilter FilterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

dtObstacleAvoidanceParams AvoidanceParams(AvoidanceSampling q) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = q.divs;
    p.adaptiveRings = q.rings;
    p.adaptiveDepth = q.depth;
    return p;
}

dtCrowdAgentParams ParamsFor(const NavAgent& a, float maxSpeed, bool avoid = true) {
    dtCrowdAgentParams p{};
    p.radius = AtLeast(a.radius, 0.01f);
    p.height = AtLeast(a.height, 0.01f);
    p.maxAcceleration = AtLeast(a.acceleration, 0.f);
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    // No separation: agents standing at neighbouring cover spots must not drift apart.
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    int quality = int(a.avoidance) - int(vk::AvoidanceQuality::Low);
    if (quality >= 0 && quality < 4) {
        if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
    }
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType;
}

/// Length of a polyline of `n` points.
float PolylineLength(const float* pts, int n) {
    float sum = 0.f;
    for (int i = 1; i < n; ++i) sum += Vec3::Distance(V(pts + (i - 1) * 3), V(pts + i * 3));
    return sum;
}

nav::BuildSettings CheckedSettings(const NavMeshSettings* s) {
    nav::BuildSettings out;
    if (!s) return out;
    auto take = [&](float value, float& slot, const char* name, float hi) {
        if (std::isfinite(value) && value > 0.f && value < hi) { slot = value; return; }
        Log::Error("NAV: " + Where(s->entity()) + ": NavMeshSettings." + name + " = " + Fmt(value) +
                        " is out of range; using " + Fmt(slot));
    };
    take(s->agentRadius, out.agentRadius, "agentRadius", 100.f);
    take(s->agentHeight, out.agentHeight, "agentHeight", 100.f);
    take(s->agentClimb, out.agentClimb, "agentClimb", 100.f);
    take(s->agentSlope, out.agentSlope, "agentSlope", 90.f);
    take(s->cellSize, out.cellSize, "cellSize", 10.f);
    take(s->cellHeight, out.cellHeight, "cellHeight", 10.f);
    return out;
}

}  // namespace

// ---- state ----------------------------------------------------------------------------------

struct NavigationWorld::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    int polygons = 0;
    double buildMs = 0.0;
    std::uint64_t lastKey = 0;
    TileSource lastSource = TileSource::None;
    bool keysOnly = false;
    nav::BuildSettings settings;

    std::vector<NavAgent*> agents;  // enrolled: enabled and active
    std::vector<int> leavingScenes;     // handles of scenes being unloaded (never reused)
    std::vector<int> builtFrom;         // handles of scenes whose geometry is in the mesh
    bool meshStale = false;             // a contributing scene left: rebuild at the next step
    bool reportedNoMesh = false;
    // Advances with each crowd update, so a cached remaining distance never outlives the
    // positions it was measured from (placing or re-routing an agent drops its cache too).
    std::uint64_t generation = 1;
    dtQueryFilter allAreas = FilterFor(NavMesh::AllAreas);
    mutable std::vector<float> corners = std::vector<float>(kMaxCorridorCorners * 3);

    ~Impl() { DropMesh(); }

    void DropMesh() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        crowdCapacity = 0;
        polygons = 0;
        builtFrom.clear();
        // Destinations stay wanted, so a rebuilt mesh sends the agents on again.
        for (NavAgent* a : agents) {
            a->crowdIndex_ = -1;
            a->hasPath_ = a->pathPending_ = false;
            a->pathStatus_ = NavPathStatus::PathInvalid;
        }
    }

    bool Leaving(const Entity* go) const {
        const Scene* s = go->scene();
        return s && std::find(leavingScenes.begin(), leavingScenes.end(), s->handle()) != leavingScenes.end();
    }

    /// Nearest mesh point within the snap box, or 0.
    dtPolyRef Snap(Vec3 p, float* nearest) const {
        dtPolyRef ref = 0;
        if (!query || !Finite(p)) return 0;
        float c[3];
        F(p, c);
        if (dtStatusFailed(query->findNearestPoly(c, kSnapHalfExtents, &allAreas, &ref, nearest))) return 0;
        return ref;
    }

    bool CreateCrowd(int capacity) {
        dtFreeCrowd(crowd);
        crowd = dtAllocCrowd();
        crowdCapacity = 0;
        // The crowd sizes its neighbour grid and placement box from the largest radius.
        if (!crowd || !crowd->init(capacity, std::max(2.f * settings.agentRadius, 1.f), mesh)) {
            dtFreeCrowd(crowd);
            crowd = nullptr;
            Log::Error("NAV: could not create the agent crowd for " + std::to_string(capacity) + " agents");
            return false;
        }
        // dtCrowd::init gives every slot the same (expensive) parameters: set each explicitly.
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = AvoidanceParams(kAvoidanceQualities[i]);
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        crowdCapacity = capacity;
        return true;
    }

    const dtCrowdAgent* CrowdAgent(const NavAgent& a) const { return crowd->getAgent(a.crowdIndex_); }

    float Remaining(const NavAgent& a) const {
        if (a.remainingStamp_ == generation) return a.remainingCache_;
        const dtCrowdAgent* ca = CrowdAgent(a);
        const dtPathCorridor& c = ca->corridor;
        int n = 0;
        float d = math::Infinity;
        if (c.getPathCount() > 0 &&
            dtStatusSucceed(query->findStraightPath(ca->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners.data(),
                                                    nullptr, nullptr, &n, kMaxCorridorCorners)))
            d = PolylineLength(corners.data(), n);
        a.remainingStamp_ = generation;
        a.remainingCache_ = d;
        return d;
    }
};

// ---- lifetime -------------------------------------------------------------------------------

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}

NavigationWorld::~NavigationWorld() {
    // Agents may outlive the service while the world tears down: cut their links first.
    for (NavAgent* a : impl_->agents) {
        a->nav_ = nullptr;
        a->enrolledIndex_ = -1;
        a->crowdIndex_ = -1;
    }
    impl_->agents.clear();
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }
int NavigationWorld::polygonCount() const { return impl_->polygons; }
double NavigationWorld::lastBuildMilliseconds() const { return impl_->buildMs; }
int NavigationWorld::agentCount() const { return int(impl_->agents.size()); }

// ---- building -------------------------------------------------------------------------------

void NavigationWorld::OnSceneLoaded(Scene& scene) {
    Impl& m = *impl_;
    bool bringsNavigation = m.meshStale;
    World& world = World::Current();
    for (NavMeshSource* s : world.FindAll<NavMeshSource>())
        if (s->entity()->scene() == &scene) { bringsNavigation = true; break; }
    if (!bringsNavigation)
        for (NavMeshSettings* s : world.FindAll<NavMeshSettings>())
            if (s->entity()->scene() == &scene) { bringsNavigation = true; break; }
    if (bringsNavigation) Build(scene.name());
}

void NavigationWorld::OnSceneUnloading(Scene& scene) {
    Impl& m = *impl_;
    m.leavingScenes.push_back(scene.handle());
    if (std::find(m.builtFrom.begin(), m.builtFrom.end(), scene.handle()) != m.builtFrom.end()) m.meshStale = true;
}

void NavigationWorld::Clear() {
    impl_->DropMesh();
    impl_->meshStale = false;
    for (NavAgent* a : impl_->agents) a->ClearPathState();
}

// ---- tiles: built, reused in this run, or baked ----------------------------------------------

namespace {

// Tiles built or read in this run, by key, so a restart of the same scene never rebuilds.
// Bounded: a run visits a handful of levels.
constexpr std::size_t kRememberedTiles = 32;
std::map<std::uint64_t, std::vector<std::uint8_t>>& RememberedTiles() {
    static std::map<std::uint64_t, std::vector<std::uint8_t>> tiles;
    return tiles;
}

void RememberTile(std::uint64_t key, const std::vector<std::uint8_t>& bytes) {
    auto& tiles = RememberedTiles();
    if (tiles.size() >= kRememberedTiles && !tiles.count(key)) tiles.erase(tiles.begin());
    tiles[key] = bytes;
}

const char* SourceWord(NavigationWorld::TileSource s) {
    switch (s) {
        case NavigationWorld::TileSource::Built: return "built now";
        case NavigationWorld::TileSource::Baked: return "baked";
        case NavigationWorld::TileSource::Reused: return "reused from earlier in this run";
        default: return "none";
    }
}

/// The tile of `key` from this run or from the scene's bake file; None when neither has it.
NavigationWorld::TileSource FindTile(const std::string& scene, std::uint64_t key, std::vector<std::uint8_t>& bytes) {
    auto& tiles = RememberedTiles();
    if (auto it = tiles.find(key); it != tiles.end()) {
        bytes = it->second;
        return NavigationWorld::TileSource::Reused;
    }
    nav::BakedTiles baked;
    std::string error;
    const auto file = nav::BakePath(World::Current().assetsDir(), scene);
    if (!nav::ReadBake(file, baked, error)) Log::Error("NAV: " + error);
    auto it = baked.find(key);
    if (it == baked.end()) return NavigationWorld::TileSource::None;
    bytes = std::move(it->second);
    RememberTile(key, bytes);
    return NavigationWorld::TileSource::Baked;
}

}  // namespace

std::uint64_t NavigationWorld::lastBuildKey() const { return impl_->lastKey; }
NavigationWorld::TileSource NavigationWorld::lastTileSource() const { return impl_->lastSource; }
void NavigationWorld::SetKeysOnly(bool on) { impl_->keysOnly = on; }
void NavigationWorld::ForgetRememberedTiles() { RememberedTiles().clear(); }

bool NavigationWorld::Build(const std::string& label, bool reportEmpty) {
    Impl& m = *impl_;
    const auto started = std::chrono::steady_clock::now();
    World& world = World::Current();
    m.meshStale = false;

    const NavMeshSettings* settings = nullptr;
    for (NavMeshSettings* s : world.FindAll<NavMeshSettings>())
        if (!m.Leaving(s->entity())) { settings = s; break; }
    const nav::BuildSettings bs = CheckedSettings(settings);

    nav::TriangleSoup soup;
    std::vector<int> contributing;
    for (NavMeshSource* src : world.FindAll<NavMeshSource>()) {
        if (!src->enabled() || m.Leaving(src->entity())) continue;
        Vec3 sz = src->size;
        bool flat = src->shape == NavMeshSource::Shape::Plane;
        if (!(sz.x > 0.f && sz.z > 0.f && (flat || sz.y > 0.f)) || !Finite(sz) || !Finite(src->center)) {
            Log::Error("NAV: " + Where(src->entity()) + ": NavMeshSource size " + Fmt(sz) +
                            " must be positive on every axis it uses; the source is left out");
            continue;
        }
        Mat4 toWorld = src->transform()->localToWorldMatrix();
        if (flat) soup.AddPlane(toWorld, src->center, sz, src->walkable);
        else soup.AddBox(toWorld, src->center, sz, src->walkable);
        if (Scene* s = src->entity()->scene();
            s && std::find(contributing.begin(), contributing.end(), s->handle()) == contributing.end())
            contributing.push_back(s->handle());
    }

    // Where each agent stands now, so it can be put back on the new mesh.
    std::vector<Vec3> standing;
    standing.reserve(m.agents.size());
    for (NavAgent* a : m.agents)
        standing.push_back(a->crowdIndex_ >= 0 && !a->updatePosition
                               ? a->nextPosition_
                               : a->transform()->position() - Vec3::up() * a->baseOffset);

    m.DropMesh();
    m.settings = bs;
    if (soup.triangleCount() == 0) {
        if (reportEmpty)
            Log::Error("NAV: no navigation mesh for scene " + label +
                            ": there is no active NavMeshSource to build it from");
        return false;
    }

    const std::uint64_t key = nav::BakeKey(soup, bs);
    m.lastKey = key;
    std::vector<std::uint8_t> bytes;
    m.lastSource = FindTile(label, key, bytes);
    if (m.keysOnly) return false;
    if (m.lastSource == TileSource::None) {
        nav::TileData tile;
        std::string error;
        if (!nav::BuildTile(soup, bs, tile, error)) {
            Log::Error("NAV: could not build a navigation mesh for scene " + label + ": " + error);
            return false;
        }
        bytes.assign(tile.bytes(), tile.bytes() + tile.size());
        m.lastSource = TileSource::Built;
        RememberTile(key, bytes);
    }
    m.mesh = dtAllocNavMesh();
    m.query = dtAllocNavMeshQuery();
    // Detour owns the tile's memory from here on and frees it with its own allocator.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(bytes.size()), DT_ALLOC_PERM));
    if (data) std::memcpy(data, bytes.data(), bytes.size());
    if (!m.mesh || !m.query || !data || dtStatusFailed(m.mesh->init(data, int(bytes.size()), DT_TILE_FREE_DATA))) {
        if (data) dtFree(data);  // a failed init never takes the data
        Log::Error("NAV: Detour rejected the navigation mesh " + std::string(SourceWord(m.lastSource)) +
                   " for scene " + label + (m.lastSource == TileSource::Baked ? "; run `vornek bake`" : ""));
        m.DropMesh();
        return false;
    }
    int polygons = 0;
    if (const dtMeshTile* t = static_cast<const dtNavMesh*>(m.mesh)->getTile(0); t && t->header) polygons = t->header->polyCount;
    if (dtStatusFailed(m.query->init(m.mesh, 2048))) {
        Log::Error("NAV: could not create navigation queries for scene " + label);
        m.DropMesh();
        return false;
    }
    int capacity = kInitialCrowdCapacity;
    while (capacity < int(m.agents.size())) capacity *= 2;
    if (!m.CreateCrowd(capacity)) {
        m.DropMesh();
        return false;
    }
    m.polygons = polygons;
    m.builtFrom = std::move(contributing);
    m.reportedNoMesh = false;
    for (std::size_t i = 0; i < m.agents.size(); ++i) {
        m.agents[i]->reportedOffMesh_ = false;
        Join(*m.agents[i], standing[i], false);
    }

    m.buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", m.buildMs);
    Log::Info("NAV: " + std::string(m.lastSource == TileSource::Built ? "built" : "loaded") + " navigation mesh for scene " +
              label + " in " + ms + " ms (" + std::to_string(polygons) + " polygons, " + SourceWord(m.lastSource) + ", key " +
              nav::KeyText(key) + ")" +
              (m.lastSource == TileSource::Built ? "; `vornek bake` stores it so later loads skip the build" : ""));
    return true;
}

// ---- agents ---------------------------------------------------------------------------------

void NavigationWorld::Enroll(NavAgent& a) {
    Impl& m = *impl_;
    a.nav_ = this;
    a.enrolledIndex_ = int(m.agents.size());
    m.agents.push_back(&a);
    // Placed at once when a mesh exists, so SetDestination works right after
    // enabling. Not reported when off the mesh yet: a scene's agents wake before its mesh is
    // built. While a scene with floors of its own loads over another, the mesh still up is the
    // old scene's: snapping to it would drop the agent to some floor of the old level (inside a
    // wall of the new one), so it waits for the step after its own scene's mesh is up.
    const Scene* s = a.entity()->scene();
    bool waitsForItsMesh = false;
    if (m.crowd && s && std::find(m.builtFrom.begin(), m.builtFrom.end(), s->handle()) == m.builtFrom.end())
        for (NavMeshSource* src : World::Current().FindAll<NavMeshSource>())
            if (src->entity()->scene() == s) { waitsForItsMesh = true; break; }
    if (m.crowd && !waitsForItsMesh) Join(a, a.transform()->position() - Vec3::up() * a.baseOffset, false);
}

void NavigationWorld::Withdraw(NavAgent& a) {
    Impl& m = *impl_;
    if (a.crowdIndex_ >= 0 && m.crowd) m.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    int i = a.enrolledIndex_;
    if (i >= 0 && i < int(m.agents.size()) && m.agents[i] == &a) {
        m.agents[i] = m.agents.back();
        m.agents[i]->enrolledIndex_ = i;
        m.agents.pop_back();
    }
    a.enrolledIndex_ = -1;
    a.nav_ = nullptr;
    a.ClearPathState();
}

bool NavigationWorld::Join(NavAgent& a, Vec3 at, bool reportOffMesh) {
    Impl& m = *impl_;
    if (!m.crowd) return false;
    float nearest[3];
    dtPolyRef ref = m.Snap(at, nearest);
    if (!ref) {
        if (reportOffMesh && !a.reportedOffMesh_) {
            a.reportedOffMesh_ = true;
            Log::Error("NAV: " + Where(a.entity()) + ": agent at " + Fmt(at) +
                            " is not on the navigation mesh; it stays put until moved or warped onto it");
        }
        return false;
    }
    if (a.crowdIndex_ >= 0) m.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    dtCrowdAgentParams params = ParamsFor(a, a.isStopped ? 0.f : AtLeast(a.speed, 0.f));
    int idx = m.crowd->addAgent(nearest, &params);
    if (idx < 0) {
        // Full: a crowd has a fixed size, so move everyone into one twice as large.
        std::vector<std::pair<NavAgent*, Vec3>> placed;
        for (NavAgent* other : m.agents)
            if (other->crowdIndex_ >= 0) placed.emplace_back(other, other->nextPosition_);
        if (!m.CreateCrowd(m.crowdCapacity * 2)) return false;
        for (NavAgent* other : m.agents) other->crowdIndex_ = -1;
        for (auto& [other, pos] : placed) Join(*other, pos, false);
        idx = m.crowd->addAgent(nearest, &params);
        if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    a.reportedOffMesh_ = false;
    a.nextPosition_ = V(nearest);
    a.velocity_ = a.desiredVelocity_ = Vec3::zero();
    a.remainingStamp_ = 0;
    if (a.updatePosition) {
        a.transform()->SetPosition(a.nextPosition_ + Vec3::up() * a.baseOffset);
        a.lastWrittenPosition_ = a.transform()->position();
        a.transformSynced_ = true;
    }
    if (a.wantsPath_ && !RequestMove(a, a.destination_)) {
        a.hasPath_ = a.pathPending_ = false;
        a.pathStatus_ = NavPathStatus::PathInvalid;
    }
    return true;
}

bool NavigationWorld::RequestMove(NavAgent& a, Vec3 target) {
    Impl& m = *impl_;
    float nearest[3];
    dtPolyRef ref = m.Snap(target, nearest);
    if (!ref || !m.crowd->requestMoveTarget(a.crowdIndex_, ref, nearest)) return false;
    // hasPath/pathStatus keep describing the old path (still being followed) until this one is planned.
    a.pathPending_ = true;
    a.remainingStamp_ = 0;
    return true;
}

bool NavigationWorld::RequestDestination(NavAgent& a, Vec3 target) {
    if (a.crowdIndex_ < 0 && !Join(a, a.transform()->position() - Vec3::up() * a.baseOffset, false)) return false;
    if (!RequestMove(a, target)) return false;
    a.destination_ = target;
    a.wantsPath_ = true;
    return true;
}

void NavigationWorld::ResetPath(NavAgent& a) {
    if (a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
    a.ClearPathState();
}

bool NavigationWorld::Warp(NavAgent& a, Vec3 position) {
    float nearest[3];
    if (!impl_->Snap(position, nearest)) return false;
    return Join(a, V(nearest), false);
}

void NavigationWorld::SetVelocity(NavAgent& a, Vec3 v) {
    if (a.crowdIndex_ < 0 || !Finite(v)) return;
    dtCrowdAgent* ca = impl_->crowd->getEditableAgent(a.crowdIndex_);
    F(v, ca->vel);
    a.velocity_ = v;
}

float NavigationWorld::RemainingDistance(const NavAgent& a) const { return impl_->Remaining(a); }

// ---- stepping -------------------------------------------------------------------------------

void NavigationWorld::Step(float dt) {
    Impl& m = *impl_;
    if (m.meshStale) {
        Scene* active = World::Current().activeScene();
        Build(active ? active->name() : std::string("(none)"));
    }
    if (!(dt > 0.f)) return;  // time stands still
    if (!m.crowd) {
        if (!m.agents.empty() && !m.reportedNoMesh) {
            m.reportedNoMesh = true;
            Log::Error("NAV: there is no navigation mesh, so " + std::to_string(m.agents.size()) +
                            " agent(s) stay put (first: " + Where(m.agents.front()->entity()) +
                            "); give the scene NavMeshSource geometry or call NavMesh::Build()");
        }
        return;
    }

    // Before the crowd moves: follow outside moves, push changed parameters and braking.
    for (std::size_t i = 0; i < m.agents.size(); ++i) {
        NavAgent& a = *m.agents[i];
        if (a.crowdIndex_ < 0) {
            if (!Join(a, a.transform()->position() - Vec3::up() * a.baseOffset, true)) continue;
        } else if (a.updatePosition) {
            Vec3 p = a.transform()->position();
            if (!a.transformSynced_) {
                // Position updates were just turned back on: the agent's place wins.
                a.transform()->SetPosition(a.nextPosition_ + Vec3::up() * a.baseOffset);
                a.lastWrittenPosition_ = a.transform()->position();
                a.transformSynced_ = true;
            } else if ((p - a.lastWrittenPosition_).lengthSquared() > kOutsideMoveSqr) {
                // Moved by a script (placed at a start point, say): carry on from there.
                if (!Join(a, p - Vec3::up() * a.baseOffset, true)) {
                    m.crowd->removeAgent(a.crowdIndex_);
                    a.crowdIndex_ = -1;
                    continue;
                }
            }
        } else {
            a.transformSynced_ = false;
        }

        const dtCrowdAgent* ca = m.CrowdAgent(a);
        float maxSpeed = a.isStopped ? 0.f : AtLeast(a.speed, 0.f);
        if (maxSpeed > 0.f && a.hasPath_ && !a.pathPending_) {
            // Brake so as to halt `stoppingDistance` short of the end: the crowd itself only
            // slows down within two radii of the very end.
            const float accel = AtLeast(a.acceleration, 0.f);
            const float reach = AtLeast(a.stoppingDistance, 0.f) + (accel > 0.f ? maxSpeed * maxSpeed / (2.f * accel) : 0.f) + 0.1f;
            if (Vec3::Distance(V(ca->npos), V(ca->corridor.getTarget())) <= reach) {
                const float left = m.Remaining(a) - AtLeast(a.stoppingDistance, 0.f);
                maxSpeed = left <= 0.f ? 0.f : std::min(maxSpeed, std::sqrt(2.f * accel * left));
            }
        }
        // Held still on its path (at its spot, or stopped), an agent's desired velocity is
        // zero and so is its top speed: avoidance would sample a pattern scaled by that zero
        // speed and can only choose a zero velocity, the very one the crowd takes without it.
        // Sampling is most of a crowd step when soldiers stand at their spots, so it is off.
        const bool still = maxSpeed == 0.f && ca->targetState == DT_CROWDAGENT_TARGET_VALID;
        dtCrowdAgentParams p = ParamsFor(a, maxSpeed, !still);
        if (!SameParams(p, ca->params)) m.crowd->updateAgentParameters(a.crowdIndex_, &p);
    }

    m.crowd->update(dt, nullptr);
    ++m.generation;

    // After: read back state, move and turn the Transforms.
    for (NavAgent* ap : m.agents) {
        NavAgent& a = *ap;
        if (a.crowdIndex_ < 0) continue;
        const dtCrowdAgent* ca = m.CrowdAgent(a);
        a.nextPosition_ = V(ca->npos);
        a.velocity_ = V(ca->vel);
        a.desiredVelocity_ = V(ca->nvel);

        if (a.wantsPath_) {
            switch (ca->targetState) {
                case DT_CROWDAGENT_TARGET_VALID:
                    a.hasPath_ = true;
                    a.pathPending_ = false;
                    a.pathStatus_ = ca->corridor.getLastPoly() == ca->targetRef ? NavPathStatus::PathComplete
                                                                                : NavPathStatus::PathPartial;
                    break;
                case DT_CROWDAGENT_TARGET_REQUESTING:
                case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
                case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
                    // A new request stays pending; a replan of a followed path keeps it.
                    break;
                default:  // failed
                    a.hasPath_ = false;
                    a.pathPending_ = false;
                    a.pathStatus_ = NavPathStatus::PathInvalid;
                    break;
            }
        }

        Transform* t = a.transform();
        if (a.updatePosition) {
            t->SetPosition(a.nextPosition_ + Vec3::up() * a.baseOffset);
            a.lastWrittenPosition_ = t->position();
            a.transformSynced_ = true;
        }
        if (a.updateRotation) {
            const Vec3 flat{a.velocity_.x, 0.f, a.velocity_.z};
            const float speedSqr = flat.lengthSquared();
            if (speedSqr > 1e-4f) {
                // Most frames an agent already faces where it goes: a dot product settles
                // that without building the turn.
                const Quat now = t->rotation();
                const Vec3 facing = now * Vec3::forward();
                const bool upright = std::fabs(facing.y) < 1e-4f;
                const float along = Vec3::Dot(facing, flat);
                if (!upright || along * along < kFacingCosSqr * speedSqr * facing.lengthSquared() || along < 0.f)
                    t->SetRotation(Quat::StepTowards(now, Quat::LookAlong(flat),
                                                             AtLeast(a.angularSpeed, 0.f) * dt));
            }
        }
    }
}

// ---- queries --------------------------------------------------------------------------------

bool NavigationWorld::SamplePosition(Vec3 source, NavHit& hit, float maxDistance, int areaMask) const {
    const Impl& m = *impl_;
    hit = NavHit{};
    if (!m.query || !Finite(source) || !(maxDistance >= 0.f)) return false;
    // The search box holds the whole sphere; Detour clamps it to the tile, but keep it finite.
    const float r = std::min(maxDistance, 1e6f);
    const float ext[3] = {r, r, r};
    const dtQueryFilter filter = FilterFor(areaMask);
    float c[3], nearest[3];
    F(source, c);
    dtPolyRef ref = 0;
    if (dtStatusFailed(m.query->findNearestPoly(c, ext, &filter, &ref, nearest)) || !ref) return false;
    const float d = Vec3::Distance(source, V(nearest));
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = V(nearest);
    hit.distance = d;
    hit.mask = 1 << poly->getArea();
    hit.hit = true;
    return true;
}

bool NavigationWorld::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const {
    const Impl& m = *impl_;
    path.ClearCorners();
    if (!m.query || !Finite(from) || !Finite(to)) return false;
    const dtQueryFilter filter = FilterFor(areaMask);
    float a[3], b[3], start[3], end[3];
    F(from, a);
    F(to, b);
    dtPolyRef startRef = 0, endRef = 0;
    m.query->findNearestPoly(a, kSnapHalfExtents, &filter, &startRef, start);
    m.query->findNearestPoly(b, kSnapHalfExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    // Without a way through, the search ends at the polygon nearest the target.
    bool partial = polys[npolys - 1] != endRef;
    if (partial) m.query->closestPointOnPoly(polys[npolys - 1], b, end, nullptr);

    std::vector<float> pts(kMaxCorners * 3);
    int n = 0;
    dtStatus st = m.query->findStraightPath(start, end, polys.data(), npolys, pts.data(), nullptr, nullptr, &n, kMaxCorners);
    if (dtStatusFailed(st) || n == 0) return false;
    if (st & DT_BUFFER_TOO_SMALL) partial = true;
    path.corners.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) path.corners.push_back(V(&pts[i * 3]));
    path.status = partial ? NavPathStatus::PathPartial : NavPathStatus::PathComplete;
    return true;
}

std::vector<NavMeshDebugLine> NavigationWorld::DebugLines() const {
    std::vector<NavMeshDebugLine> lines;
    const dtNavMesh* mesh = impl_->mesh;
    if (!mesh) return lines;
    const Vec3 lift{0.f, 0.05f, 0.f};  // keeps lines above the floor they lie on
    for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh->getTile(ti);
        if (!tile || !tile->header) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& p = tile->polys[pi];
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < p.vertCount; ++j) {
                const unsigned short nei = p.neis[j];
                const bool boundary = nei == 0 || (nei & DT_EXT_LINK);
                // Inner edges are shared by two polygons: draw each once, from the lower index.
                if (!boundary && int(nei) - 1 < pi) continue;
                Vec3 va = V(&tile->verts[p.verts[j] * 3]);
                Vec3 vb = V(&tile->verts[p.verts[(j + 1) % p.vertCount] * 3]);
                lines.push_back({va + lift, vb + lift, boundary});
            }
        }
    }
    return lines;
}

std::vector<std::uint8_t> NavigationWorld::ExportTileData() const {
    const dtNavMesh* mesh = impl_->mesh;
    if (!mesh) return {};
    const dtMeshTile* tile = mesh->getTile(0);
    if (!tile || !tile->data) return {};
    return std::vector<std::uint8_t>(tile->data, tile->data + tile->dataSize);
}

}  // namespace vk
