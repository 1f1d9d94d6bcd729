#pragma once
// The navigation builds the content makes: one per scene of build.json and, in a gameplay
// scene, one per mission (each mission activates its own level). `vornek bake` stores their
// tiles next to the scenes; `vornek check` reports the ones that have none.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vk::app {

struct NavBuild {
    std::string scene;
    int mission = 0;                  ///< 0 for a scene without missions.
    std::uint64_t key = 0;
    bool baked = false;               ///< The scene's bake file holds a tile for `key`.
    std::vector<std::uint8_t> tile;   ///< The built tile (only when collected with `build`).
};

/// Loads every scene with navigation once per mission it offers. With `build` false nothing
/// is built (keys and bake look-ups only, for check); with `build` true each tile is built or read.
std::vector<NavBuild> CollectNavBuilds(const std::filesystem::path& assets, bool build);

/// `vornek bake`: writes scenes/<name>.navbake for every scene with navigation; exit code.
int RunBake(const std::filesystem::path& assets);

}  // namespace vk::app
