#pragma once
// Small navigation worlds built in code: box and plane sources, agents, and the geometric
// checks the navigation tests share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"

namespace vk::test {

/// An axis-aligned footprint on the ground plane (x, z), for "never inside" checks.
struct Footprint {
    float minX, maxX, minZ, maxZ;
    bool Contains(Vec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
    /// Does the ground segment a-b pass through the footprint's interior? (Liang-Barsky clip.)
    bool Crosses(Vec3 a, Vec3 b) const {
        float t0 = 0.f, t1 = 1.f;
        const float dx = b.x - a.x, dz = b.z - a.z;
        auto clip = [&](float p, float q) {
            if (p == 0.f) return q > 0.f;
            float r = q / p;
            if (p < 0.f) { if (r > t1) return false; if (r > t0) t0 = r; }
            else { if (r < t0) return false; if (r < t1) t1 = r; }
            return true;
        };
        return clip(-dx, a.x - minX) && clip(dx, maxX - a.x) && clip(-dz, a.z - minZ) && clip(dz, maxZ - a.z) &&
               t1 - t0 > 1e-4f;
    }
};

class NavMeshTest : public WorldTest {
protected:
    /// A navigation box whose object stands at `center` (the box is centred on it).
    Entity* Box(const std::string& name, Vec3 center, Vec3 size, bool walkable = true) {
        Entity* go = Make(name);
        go->transform()->SetPosition(center);
        auto* src = go->AddComponent<NavMeshSource>();
        src->shape = NavMeshSource::Shape::Box;
        src->size = size;
        src->walkable = walkable;
        return go;
    }
    /// A slab 0.2 thick whose top is at `top` (y), spanning sizeX by sizeZ around (x, z).
    Entity* Floor(Vec3 top, float sizeX, float sizeZ) {
        return Box("Floor", top - Vec3{0, 0.1f, 0}, {sizeX, 0.2f, sizeZ});
    }
    /// A wall standing on the ground at y = 0, with the given ground footprint and height.
    Entity* Wall(const Footprint& f, float height = 3.f) {
        return Box("Wall", {(f.minX + f.maxX) / 2, height / 2, (f.minZ + f.maxZ) / 2},
                   {f.maxX - f.minX, height, f.maxZ - f.minZ});
    }
    NavAgent* Agent(Vec3 at, const std::string& name = "Agent") {
        Entity* go = Make(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<NavAgent>();
    }
    void Build() { ASSERT_TRUE(NavMesh::Build()) << "the test world should make a navigation mesh"; }


    static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    static float Length(const std::vector<Vec3>& pts) {
        float sum = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) sum += Vec3::Distance(pts[i - 1], pts[i]);
        return sum;
    }
    int NavErrors() const {
        int n = 0;
        for (auto& e : log.Errors()) n += e.rfind("NAV:", 0) == 0;
        return n;
    }
};

inline std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace vk::test
