/*
 * Keeps one table of 32 layer names and turns names into indexes and masks. Lookups and the setter
 * share that table, so a renamed layer answers to its new name at once.
 */
#include "platform/object/Layers.h"

#include <array>

namespace vk {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a{};
        a[0] = "Default"; a[1] = "Effects"; a[2] = "No Ray Hits"; a[4] = "Water"; a[5] = "UI";
        a[8] = "Player"; a[9] = "Enemy"; a[10] = "Ragdoll"; a[11] = "Weapon";
        a[12] = "LandingTarget"; a[13] = "HeliStairs";  // the skydive's target pads and ladders
        return a;
    }();
    return n;
}
}  // namespace

int Layers::LayerFromName(const std::string& name) {
    auto& n = Names();
    // Unnamed slots are skipped, so an empty name gives -1; of duplicates the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
std::string Layers::LayerName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }
void Layers::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

// "Water" and "UI" set bits 4 and 5, giving 0x30; unknown names add nothing.
LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
    std::uint32_t v = 0;
    for (const char* n : names) {
        int l = Layers::LayerFromName(n);
        if (l >= 0) v |= 1u << l;
    }
    return {v};
}

}  // namespace vk
