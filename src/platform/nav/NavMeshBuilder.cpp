// Recast build of one solo tile from a triangle soup; see NavMeshBuilder.h.
#include "platform/nav/NavMeshBuilder.h"

#include <Recast.h>                // Required for: the voxel pipeline (rcHeightfield ... rcPolyMeshDetail)
#include <DetourAlloc.h>           // Required for: dtFree() of tile data
#include <DetourNavMeshBuilder.h>  // Required for: dtCreateNavMeshData()

#include <cmath>
#include <memory>
#include <utility>

namespace vk::nav {

// ---- geometry -------------------------------------------------------------------------------

namespace {

// Appends one triangle, ordered so that its normal (as Recast computes it: (v1-v0) x (v2-v0))
// points along `outward`. Ordering by the placed geometry rather than by a fixed table keeps
// mirrored (negatively scaled) objects right.
void AddTriangle(TriangleSoup& s, int a, int b, int c, Vec3 outward, bool walkable) {
    auto at = [&](int i) { return Vec3{s.verts[i * 3], s.verts[i * 3 + 1], s.verts[i * 3 + 2]}; };
    Vec3 n = Vec3::Cross(at(b) - at(a), at(c) - at(a));
    if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
    s.tris.insert(s.tris.end(), {a, b, c});
    s.walkable.push_back(walkable ? 1 : 0);
}

int AddVertex(TriangleSoup& s, Vec3 p) {
    s.verts.insert(s.verts.end(), {p.x, p.y, p.z});
    return int(s.verts.size() / 3) - 1;
}

}  // namespace

void TriangleSoup::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, bool walkableTop) {
    Vec3 h = size * 0.5f;
    int base = int(verts.size() / 3);
    // Corner i has x sign from bit 0, y from bit 1, z from bit 2.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y), center.z + ((i & 4) ? h.z : -h.z)};
        AddVertex(*this, toWorld.TransformPoint(local));
    }
    Vec3 mid = toWorld.TransformPoint(center);
    // Each face: four corners (a quad, in ring order) on one side of one axis.
    static const int kFaces[6][4] = {
        {0, 2, 6, 4}, {1, 3, 7, 5},  // -x, +x
        {0, 1, 5, 4}, {2, 3, 7, 6},  // -y, +y
        {0, 1, 3, 2}, {4, 5, 7, 6},  // -z, +z
    };
    for (auto& f : kFaces) {
        Vec3 faceMid{};
        for (int k = 0; k < 4; ++k) faceMid += Vec3{verts[(base + f[k]) * 3], verts[(base + f[k]) * 3 + 1], verts[(base + f[k]) * 3 + 2]};
        Vec3 outward = faceMid * 0.25f - mid;
        AddTriangle(*this, base + f[0], base + f[1], base + f[2], outward, walkableTop);
        AddTriangle(*this, base + f[0], base + f[2], base + f[3], outward, walkableTop);
    }
}

void TriangleSoup::AddPlane(const Mat4& toWorld, Vec3 center, Vec3 size, bool walkableTop) {
    float hx = size.x * 0.5f, hz = size.z * 0.5f;
    int a = AddVertex(*this, toWorld.TransformPoint(center + Vec3{-hx, 0, -hz}));
    int b = AddVertex(*this, toWorld.TransformPoint(center + Vec3{hx, 0, -hz}));
    int c = AddVertex(*this, toWorld.TransformPoint(center + Vec3{hx, 0, hz}));
    int d = AddVertex(*this, toWorld.TransformPoint(center + Vec3{-hx, 0, hz}));
    Vec3 up = toWorld.TransformDirection(Vec3::up());
    AddTriangle(*this, a, b, c, up, walkableTop);
    AddTriangle(*this, a, c, d, up, walkableTop);
}

// ---- tile data ------------------------------------------------------------------------------

TileData::~TileData() { dtFree(bytes_); }
TileData::TileData(TileData&& o) noexcept
    : bytes_(std::exchange(o.bytes_, nullptr)), size_(std::exchange(o.size_, 0)), polygons_(std::exchange(o.polygons_, 0)) {}
TileData& TileData::operator=(TileData&& o) noexcept {
    if (this != &o) {
        dtFree(bytes_);
        bytes_ = std::exchange(o.bytes_, nullptr);
        size_ = std::exchange(o.size_, 0);
        polygons_ = std::exchange(o.polygons_, 0);
    }
    return *this;
}

// ---- the pipeline ---------------------------------------------------------------------------

namespace {

// Keeps Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, std::size_t(len));
    }
};

template <class T, void (*Free)(T*)>
struct Freer { void operator()(T* p) const { Free(p); } };
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// One solo tile is fine for levels up to a few hundred metres across; beyond this many
// voxels a build takes seconds and a tiled mesh would be needed.
constexpr long long kMaxCells = 2048LL * 2048LL;

}  // namespace

bool BuildTile(const TriangleSoup& soup, const BuildSettings& s, TileData& out, std::string& error) {
    out = TileData{};
    const int nverts = int(soup.verts.size() / 3);
    const int ntris = soup.triangleCount();
    if (ntris == 0) {
        error = "there is no navigation geometry";
        return false;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.f * cfg.cs;
    cfg.detailSampleMaxError = 1.f * cfg.ch;
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Recast rounds a surface up to the next voxel boundary above the heightfield's base, so
    // a floor at a round height would float almost one cellHeight high. With the base just
    // above a voxel boundary (by 5% of a voxel), surfaces at multiples of cellHeight come
    // out 5% of a voxel high instead; others stay within one voxel, as before.
    cfg.bmin[1] = cfg.ch * (std::floor(cfg.bmin[1] / cfg.ch) - 1.f) + 0.05f * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) cfg.width = cfg.height = 1;
    if ((long long)cfg.width * cfg.height > kMaxCells) {
        error = "the geometry spans " + std::to_string(int(cfg.bmax[0] - cfg.bmin[0])) + " x " +
                std::to_string(int(cfg.bmax[2] - cfg.bmin[2])) + " units, too large for one tile at cellSize " +
                std::to_string(cfg.cs) + " (raise cellSize in NavMeshSettings)";
        return false;
    }

    BuildContext ctx;
    auto fail = [&](const char* stage) {
        error = std::string("Recast failed to ") + stage + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };

    // Walkable triangles that are too steep become blocking only; blocking ones stay blocking.
    std::vector<unsigned char> areas(std::size_t(ntris), RC_NULL_AREA);
    const float minUp = std::cos(cfg.walkableSlopeAngle * math::DegToRad);
    for (int t = 0; t < ntris; ++t) {
        if (!soup.walkable[t]) continue;
        const float* v0 = &soup.verts[soup.tris[t * 3] * 3];
        const float* v1 = &soup.verts[soup.tris[t * 3 + 1] * 3];
        const float* v2 = &soup.verts[soup.tris[t * 3 + 2] * 3];
        Vec3 n = Vec3::Cross(Vec3{v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]},
                                   Vec3{v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]}).normalized();
        if (n.y > minUp) areas[t] = RC_WALKABLE_AREA;
    }

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("create the heightfield");
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return fail("rasterise the geometry");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact the heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode the walkable area");
    // Watershed regions: the best polygons for open levels; builds stay well under a second.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("build regions");

    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("trace contours");
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("build polygons");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("build the detail mesh");

    if (pmesh->npolys == 0) {
        error = "no surface is walkable for agents of radius " + std::to_string(s.agentRadius) + " and height " +
                std::to_string(s.agentHeight) + " (check NavMeshSource walkable flags, sizes and slopes)";
        return false;
    }

    // Recast marks ground RC_WALKABLE_AREA; the mesh uses area 0 ("walkable") with its flag.
    // Detour treats a polygon with no flags as impassable, so every one gets its area's bit.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->areas[i] = 0;
        pmesh->flags[i] = AreaFlag(0);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not pack the tile (" + std::to_string(pmesh->nverts) + " vertices, " +
                std::to_string(pmesh->npolys) + " polygons)";
        return false;
    }
    out.bytes_ = data;
    out.size_ = size;
    out.polygons_ = pmesh->npolys;
    return true;
}

}  // namespace vk::nav
