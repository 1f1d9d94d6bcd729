/*
 * Loads scenes in throw-away worlds to learn which navigation meshes they need, then either
 * reports the keys or writes the tiles to bake files. CollectNavBuilds walks the build list and
 * has LoadOnce load a scene once per mission; RunBake groups the results by scene and saves them.
 * Two things outlive each world and link the loads: the global mission number and the tiles
 * NavigationWorld remembers.
 */
#include "app/Bake.h"

#include <cstdio>
#include <map>
#include <set>

#include "app/ProjectSettings.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk::app {
namespace {

/// Loads `scene` for `mission` into a fresh world and records its navigation build, if any.
/// Returns how many missions the scene's GameController offers (0 without one).
int LoadOnce(const std::filesystem::path& assets, const std::string& scene, int mission, bool build,
             std::vector<NavBuild>& out) {
    // The mission number is global, so the caller's value is put back once the load is done.
    const int savedMission = Globals::currentLevelNumber;
    Globals::currentLevelNumber = mission > 0 ? mission : 1;
    WorldOptions wo;
    wo.assetsDir = assets;
    World world(wo);
    ApplyProjectSettings(world);
    auto* nav = &world.ServiceOf<NavigationWorld>();
    // Must come before the load, because the navigation build happens during it.
    nav->SetKeysOnly(!build);
    std::vector<std::string> reports;  // content problems are check's to report
    world.LoadSceneFile(assets / "scenes" / (scene + ".json"), LoadMode::Single, &reports);
    int missions = 0;
    if (auto* gc = world.FindFirst<GameController>(true)) missions = int(gc->levels.size());
    // Key 0 means the load made no navigation build; nothing is appended, so the last entry of
    // `out` may belong to an earlier scene.
    if (nav->lastBuildKey() != 0) {
        NavBuild b{scene, mission, nav->lastBuildKey(), false, {}};
        auto source = nav->lastTileSource();
        b.baked = source == NavigationWorld::TileSource::Baked || source == NavigationWorld::TileSource::Reused;
        if (build) b.tile = nav->ExportTileData();
        out.push_back(std::move(b));
    }
    Globals::currentLevelNumber = savedMission;
    return missions;
}

}  // namespace

std::vector<NavBuild> CollectNavBuilds(const std::filesystem::path& assetsArg, bool build) {
    std::vector<NavBuild> out;
    // Tiles this run built itself must not pass for baked ones: start from the bake files alone.
    if (!build) NavigationWorld::ForgetRememberedTiles();
    std::filesystem::path assets;
    std::vector<std::string> scenes;
    {
        WorldOptions wo;
        wo.assetsDir = assetsArg;
        World world(wo);
        assets = world.assetsDir();
        scenes = world.buildList();
    }
    for (auto& scene : scenes) {
        if (!std::filesystem::exists(assets / "scenes" / (scene + ".json"))) continue;
        const int missions = LoadOnce(assets, scene, 1, build, out);
        // The first load was recorded as mission 1; without missions it becomes 0. The scene
        // comparison keeps an earlier scene's entry from being relabelled.
        if (missions == 0 && !out.empty() && out.back().scene == scene) out.back().mission = 0;
        // With 5 levels this loads missions 2 to 5; with 0 or 1 it loads nothing more.
        for (int m = 2; m <= missions; ++m) LoadOnce(assets, scene, m, build, out);
    }
    return out;
}

int RunBake(const std::filesystem::path& assetsArg) {
    Log::SetPrintLevel(LogLevel::Error);
    NavigationWorld::ForgetRememberedTiles();
    std::filesystem::path assets;
    {
        WorldOptions wo;
        wo.assetsDir = assetsArg;
        World world(wo);
        assets = world.assetsDir();
    }
    std::map<std::string, nav::BakedTiles> byScene;
    for (auto& b : CollectNavBuilds(assets, true)) {
        // One empty tile ends the bake before any file is written, as writing starts only after
        // this loop.
        if (b.tile.empty()) {
            std::fprintf(stderr, "bake: %s mission %d has navigation geometry but no mesh could be built\n",
                         b.scene.c_str(), b.mission);
            return 1;
        }
        // Missions with the same key share one tile, so a scene can store fewer tiles than it has
        // missions.
        byScene[b.scene][b.key] = std::move(b.tile);
    }
    for (auto& [scene, tiles] : byScene) {
        std::string error;
        const auto file = nav::BakePath(assets, scene);
        if (!nav::WriteBake(file, tiles, error)) {
            std::fprintf(stderr, "bake: %s\n", error.c_str());
            // Bake files of scenes earlier in the map's order are already written by now and stay.
            return 1;
        }
        std::size_t bytes = 0;
        for (auto& [key, tile] : tiles) bytes += tile.size();
        // Sizes round up to whole KB: 1025 bytes print as 2.
        std::printf("bake: %s: %zu tile%s, %zu KB -> %s\n", scene.c_str(), tiles.size(), tiles.size() == 1 ? "" : "s",
                    (bytes + 1023) / 1024, file.string().c_str());
    }
    // A bake file of a scene that no longer has navigation would only go stale.
    for (auto& e : std::filesystem::directory_iterator(assets / "scenes"))
        if (e.path().extension() == ".navbake" && !byScene.count(e.path().stem().string())) {
            // This also removes bakes of scenes dropped from the build list, since they never
            // reach `byScene`.
            std::filesystem::remove(e.path());
            std::printf("bake: removed %s (its scene builds no navigation mesh)\n", e.path().string().c_str());
        }
    return 0;
}

}  // namespace vk::app
