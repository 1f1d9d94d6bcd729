// Builds the built-in meshes. Each triangle's winding is derived from its normals, so every
// generator may list corners in either order and the result still faces outward.
#include "platform/render/Primitives.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/object/Math.h"

namespace vk {

namespace {

// Generates the solid and flat meshes from formulas and hands them out by name. Each generator
// fills a local Builder: Vertex appends eight floats and returns the new index, Quad splits four
// indices into two Tri calls, and Tri drops slivers and orients the rest by the stored normals. A
// vertex has to exist before a triangle names it, because Tri reads positions and normals back.
// PrimitiveMesh runs the generators on its first call and keeps the results until the program
// ends.
struct Builder {
    MeshData m;
    std::uint32_t Vertex(Vec3 p, Vec3 n, float u, float v) {
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        m.boundingRadius = std::max(m.boundingRadius, p.length());
        return std::uint32_t(m.vertices.size() / 8 - 1);
    }
    Vec3 Pos(std::uint32_t i) const { return {m.vertices[i * 8], m.vertices[i * 8 + 1], m.vertices[i * 8 + 2]}; }
    Vec3 Nrm(std::uint32_t i) const { return {m.vertices[i * 8 + 3], m.vertices[i * 8 + 4], m.vertices[i * 8 + 5]}; }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Vec3 face = Vec3::Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
        if (face.lengthSquared() < 1e-14f) return;  // degenerate (a pole of a sphere)
        // Clockwise on screen when seen from outside = face normal along the vertex normals.
        if (Vec3::Dot(face, Nrm(a) + Nrm(b) + Nrm(c)) < 0.f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { Tri(a, b, c); Tri(a, c, d); }
};

// Gives each face its own four corners, 24 in all, because a corner shared by three faces could
// hold only one normal and the edges would shade as if rounded. For n = (1, 0, 0), u is (0, 1, 0)
// and v is (0, 0, 1), so p(-1, -1) lands on (0.5, -0.5, -0.5). C++ leaves the order of the Vertex
// calls among Quad's arguments open: the numbering may differ, but each index still names its own
// corner.
MeshData Cube() {
    Builder b;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : axes) {
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::Cross(n, u);
        Vec3 c = n * 0.5f;
        auto p = [&](float s, float t) { return c + u * (s * 0.5f) + v * (t * 0.5f); };
        b.Quad(b.Vertex(p(-1, -1), n, 0, 0), b.Vertex(p(1, -1), n, 1, 0), b.Vertex(p(1, 1), n, 1, 1),
               b.Vertex(p(-1, 1), n, 0, 1));
    }
    return std::move(b.m);
}

// Latitude rings from the top pole down; `stretch` lifts the upper half and lowers the lower
// half by that much (a capsule is a sphere split at its equator).
MeshData RoundBody(float radius, float stretch, int rings, int segments) {
    Builder b;
    std::vector<std::vector<std::uint32_t>> rows;
    auto ring = [&](float lat, float yOffset, float vCoord) {
        std::vector<std::uint32_t> row;
        // Runs to `segments` inclusive: the last column repeats the first one's position with u =
        // 1 instead of 0, or the texture would run backwards across the closing strip.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.f * math::PI * float(s) / float(segments);
            Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            row.push_back(b.Vertex(n * radius + Vec3{0, yOffset, 0}, n, float(s) / float(segments), vCoord));
        }
        rows.push_back(std::move(row));
    };
    float totalH = 2.f * radius + 2.f * stretch;
    for (int r = 0; r <= rings; ++r) {
        float lat = math::PI * 0.5f - math::PI * float(r) / float(rings);
        float yOff = lat >= 0.f ? stretch : -stretch;
        float y = radius * std::sin(lat) + yOff;
        ring(lat, yOff, (y + totalH * 0.5f) / totalH);
        // A capsule gets its equator twice, at +stretch and at -stretch, and the quads between the
        // two rings form its straight wall. This needs an even ring count, so that row rings / 2
        // has latitude 0. With radius and stretch both 0.5 the height is 2, and the two rings get
        // v = 0.75 and 0.25.
        if (stretch > 0.f && r == rings / 2) ring(lat, -stretch, (radius * std::sin(lat) - stretch + totalH * 0.5f) / totalH);
    }
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) b.Quad(rows[r][s], rows[r][s + 1], rows[r + 1][s + 1], rows[r + 1][s]);
    return std::move(b.m);
}

MeshData Cylinder(float radius, float halfHeight, int segments) {
    Builder b;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.f * math::PI * float(s) / float(segments), a1 = 2.f * math::PI * float(s + 1) / float(segments);
        Vec3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
        float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
        b.Quad(b.Vertex(n0 * radius + Vec3{0, -halfHeight, 0}, n0, u0, 0), b.Vertex(n1 * radius + Vec3{0, -halfHeight, 0}, n1, u1, 0),
               b.Vertex(n1 * radius + Vec3{0, halfHeight, 0}, n1, u1, 1), b.Vertex(n0 * radius + Vec3{0, halfHeight, 0}, n0, u0, 1));
    }
    // The caps have vertices of their own: their normals point along y while the wall's point
    // outward, and sharing them would smear the light over the rim.
    for (float side : {1.f, -1.f}) {
        Vec3 n{0, side, 0};
        std::uint32_t centre = b.Vertex({0, side * halfHeight, 0}, n, 0.5f, 0.5f);
        for (int s = 0; s < segments; ++s) {
            float a0 = 2.f * math::PI * float(s) / float(segments), a1 = 2.f * math::PI * float(s + 1) / float(segments);
            Vec3 p0{std::sin(a0) * radius, side * halfHeight, std::cos(a0) * radius};
            Vec3 p1{std::sin(a1) * radius, side * halfHeight, std::cos(a1) * radius};
            b.Tri(centre, b.Vertex(p0, n, 0.5f + std::sin(a0) * 0.5f, 0.5f + std::cos(a0) * 0.5f),
                  b.Vertex(p1, n, 0.5f + std::sin(a1) * 0.5f, 0.5f + std::cos(a1) * 0.5f));
        }
    }
    return std::move(b.m);
}

// A flat square in the plane spanned by u and v, facing n, `cells` × `cells` tiles.
MeshData Flat(float size, Vec3 u, Vec3 v, Vec3 n, int cells) {
    Builder b;
    std::vector<std::uint32_t> idx;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float s = float(i) / float(cells), t = float(j) / float(cells);
            idx.push_back(b.Vertex(u * ((s - 0.5f) * size) + v * ((t - 0.5f) * size), n, s, t));
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Vertices were added row by row with cells + 1 in a row, so with 10 cells at(0, 1) is
            // index 11.
            auto at = [&](int x, int y) { return idx[std::size_t(y * (cells + 1) + x)]; };
            b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return std::move(b.m);
}

}  // namespace

// Names match exactly, case included. The map does not change once it is filled, so a returned
// pointer may be kept. SceneRenderer::Init dereferences the result for each of
// MeshRenderer::kMeshNames, so a name added there needs an entry here too.
const MeshData* PrimitiveMesh(const std::string& name) {
    static const std::map<std::string, MeshData> meshes = [] {
        std::map<std::string, MeshData> m;
        m["Cube"] = Cube();
        m["Sphere"] = RoundBody(0.5f, 0.f, 16, 32);
        m["Capsule"] = RoundBody(0.5f, 0.5f, 16, 32);
        m["Cylinder"] = Cylinder(0.5f, 1.f, 32);
        // The plane is tiled so point lights and fog vary smoothly across a large floor.
        m["Plane"] = Flat(10.f, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10);
        m["Quad"] = Flat(1.f, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1);
        return m;
    }();
    auto it = meshes.find(name);
    return it == meshes.end() ? nullptr : &it->second;
}

}  // namespace vk
