#pragma once
// The built-in meshes as vertex lists: position, normal, uv (8 floats a vertex) and
// triangle indices. Front faces wind clockwise seen from outside (the renderer culls the
// others). Internal to the renderer and its tests.
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

struct MeshData {
    std::vector<float> vertices;         // x y z  nx ny nz  u v
    std::vector<std::uint32_t> indices;  // three per triangle
    float boundingRadius = 0.f;          // from the local origin
    int vertexCount() const { return int(vertices.size() / 8); }
};

/// The mesh of a MeshRenderer::mesh name, or nullptr for an unknown name. Built once.
const MeshData* PrimitiveMesh(const std::string& name);

}  // namespace vk
