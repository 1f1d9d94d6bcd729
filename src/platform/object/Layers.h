#pragma once
// Named layers (0..31) and layer masks. Built-in names are set here; a project can name
// more in assets/project.json ("layers": {"12": "Ragdoll"}).
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vk {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int NoRayHits = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Player = 8;
inline constexpr int Enemy = 9;
inline constexpr int Ragdoll = 10;
inline constexpr int Weapon = 11;
/// Layer index by name, or -1.
int LayerFromName(const std::string& name);
/// Name of a layer, or "" when unnamed.
std::string LayerName(int layer);
void SetLayerName(int layer, const std::string& name);
}  // namespace Layers

struct LayerMask {
    std::uint32_t value = 0xFFFFFFFFu;  ///< Bit i set = layer i included. Default: everything.
    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t v) : value(v) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static LayerMask GetMask(std::initializer_list<const char*> names);
    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace vk
