#pragma once
// NavigationWorld: the world's navigation service. It builds the mesh when a scene loads,
// answers NavMesh queries, and steps every enabled NavAgent once per frame (after
// Update, before OnAfterUpdate) as one crowd, moving their Transforms.
// Get it with World::Current().ServiceOf<NavigationWorld>().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/runtime/Services.h"

namespace vk {

class NavAgent;

class NavigationWorld final : public NavigationService {
public:
    NavigationWorld();
    ~NavigationWorld() override;

    /// Advances every agent by `dt` game seconds (nothing happens while dt is 0).
    void Step(float dt) override;
    /// Rebuilds the mesh when the scene brings navigation geometry or settings.
    void OnSceneLoaded(Scene& scene) override;
    /// Marks the mesh for a rebuild without the scene's geometry.
    void OnSceneUnloading(Scene& scene) override;

    /// Builds from every active NavMeshSource now; `label` names the build in the log line.
    /// Agents move onto the new mesh where they stand and ask again for their destinations.
    /// Without any geometry there is no mesh afterwards; `reportEmpty` logs that.
    bool Build(const std::string& label, bool reportEmpty = false);
    /// Where the tile of the last Build came from.
    enum class TileSource { None, Built, Baked, Reused };
    TileSource lastTileSource() const;
    /// Key of the geometry and settings of the last Build (0 before any); see NavBake.h.
    std::uint64_t lastBuildKey() const;
    /// For `vornek check`: a Build computes its key and looks for a tile, but builds nothing.
    void SetKeysOnly(bool on);
    /// Tiles built or read earlier in this run are reused by key (a restart never rebuilds);
    /// this forgets them (tests, `vornek bake`).
    static void ForgetRememberedTiles();
    /// Drops the mesh and takes every agent off it.
    void Clear();

    bool hasMesh() const;
    int polygonCount() const;
    /// Wall-clock milliseconds the last build took.
    double lastBuildMilliseconds() const;
    /// Agents enrolled (enabled and active), on the mesh or not.
    int agentCount() const;

    bool SamplePosition(Vec3 source, NavHit& hit, float maxDistance, int areaMask) const;
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) const;
    std::vector<NavMeshDebugLine> DebugLines() const;
    /// A copy of the built tile in Detour's binary tile format (for tools and benchmarks that
    /// load the same mesh into the library directly). Empty without a mesh.
    std::vector<std::uint8_t> ExportTileData() const;

private:
    friend class NavAgent;
    struct Impl;

    // Called by NavAgent.
    void Enroll(NavAgent& agent);
    void Withdraw(NavAgent& agent);
    /// Places the agent on the mesh point nearest `at` (leaving its old slot) and asks again
    /// for its destination. False when no mesh point is near; `reportOffMesh` logs that once.
    bool Join(NavAgent& agent, Vec3 at, bool reportOffMesh);
    bool RequestMove(NavAgent& agent, Vec3 target);
    bool RequestDestination(NavAgent& agent, Vec3 target);
    void ResetPath(NavAgent& agent);
    bool Warp(NavAgent& agent, Vec3 position);
    void SetVelocity(NavAgent& agent, Vec3 v);
    float RemainingDistance(const NavAgent& agent) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
