#pragma once
// Baked navigation meshes: the built tiles of a scene, stored next to its scene file as
// `scenes/<name>.navbake` and looked up by a key of the geometry they were built from, so a
// scene load reads a tile in milliseconds instead of running Recast. A scene can have
// several tiles (each mission activates its own level, so each has its own geometry).
// `vornek bake` writes the files; `vornek check` reports keys that have no tile (a stale bake).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace vk::nav {

/// Detour tile bytes by build key.
using BakedTiles = std::map<std::uint64_t, std::vector<std::uint8_t>>;

/// 64-bit FNV-1a over the triangles, their walkable flags and the settings: equal keys mean
/// Recast would build the same tile. Positions are hashed bit for bit.
std::uint64_t BakeKey(const TriangleSoup& soup, const BuildSettings& settings);
/// The key as 16 hexadecimal digits, for log lines.
std::string KeyText(std::uint64_t key);

/// `<assets>/scenes/<scene>.navbake`.
std::filesystem::path BakePath(const std::filesystem::path& assetsDir, const std::string& sceneName);

/// Reads every tile of a bake file. A missing file reads as empty and true; a damaged or
/// foreign one as empty and false with `error` saying what is wrong.
bool ReadBake(const std::filesystem::path& file, BakedTiles& out, std::string& error);
/// Writes the tiles (through a temporary file and a rename, so a reader never sees half a file).
bool WriteBake(const std::filesystem::path& file, const BakedTiles& tiles, std::string& error);

}  // namespace vk::nav
