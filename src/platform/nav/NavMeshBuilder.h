#pragma once
// Turns navigation geometry into a Detour mesh tile with Recast: the voxel pipeline of one
// solo tile (rasterise, filter, erode by the agent radius, regions, contours, polygons,
// detail). Used by NavigationWorld; holds no engine state.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace vk::nav {

/// Agent size and voxel resolution of a build (NavMeshSettings, checked).
struct BuildSettings {
    float agentRadius = 0.4f, agentHeight = 1.8f, agentClimb = 0.4f, agentSlope = 45.f;
    float cellSize = 0.2f, cellHeight = 0.1f;
};

/// World-space triangles, each flagged walkable (may become ground) or blocking only.
struct TriangleSoup {
    std::vector<float> verts;          // x, y, z per vertex
    std::vector<int> tris;             // three vertex indices per triangle
    std::vector<std::uint8_t> walkable;  // one per triangle
    /// A box of local `size` around local `center`, placed by `toWorld`.
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, bool walkableTop);
    /// A rectangle size.x by size.z in the local xz plane at `center`, facing local up.
    void AddPlane(const Mat4& toWorld, Vec3 center, Vec3 size, bool walkableTop);
    int triangleCount() const { return int(tris.size() / 3); }
};

/// A built tile, owned until handed to a mesh (Release).
class TileData {
public:
    TileData() = default;
    ~TileData();
    TileData(TileData&& o) noexcept;
    TileData& operator=(TileData&& o) noexcept;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;

    unsigned char* bytes() const { return bytes_; }
    int size() const { return size_; }
    int polygonCount() const { return polygons_; }
    /// Gives up ownership (the caller frees with the library's allocator).
    unsigned char* Release() { unsigned char* b = bytes_; bytes_ = nullptr; size_ = 0; return b; }

private:
    friend bool BuildTile(const TriangleSoup&, const BuildSettings&, TileData&, std::string&);
    unsigned char* bytes_ = nullptr;
    int size_ = 0;
    int polygons_ = 0;
};

/// Builds one tile covering all of `soup`. False with `error` when the input cannot make a
/// mesh (too large, or nothing walkable: then `error` says why in a sentence).
bool BuildTile(const TriangleSoup& soup, const BuildSettings& settings, TileData& out, std::string& error);

/// Poly flag for area index `area` (every polygon needs a non-zero flag to be walkable).
inline unsigned short AreaFlag(int area) { return static_cast<unsigned short>(1u << area); }

}  // namespace vk::nav
