// Overlays: ordered registry of 2D drawers. Drawing works on a snapshot of the ids, so a
// drawer may add or remove drawers (itself included) while it runs.
#include "platform/render/Overlay.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vk {

namespace {
struct Registry {
    std::map<std::pair<int, int>, OverlayDrawer> drawers;  // (order, id) → drawer
    std::unordered_map<int, int> orderOf;                   // id → order
    int nextId = 1;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

int AddOverlay(OverlayDrawer drawer, int order) {
    Registry& r = Reg();
    int id = r.nextId++;
    r.drawers[{order, id}] = std::move(drawer);
    r.orderOf[id] = order;
    return id;
}

void RemoveOverlay(int id) {
    Registry& r = Reg();
    auto it = r.orderOf.find(id);
    if (it == r.orderOf.end()) return;
    r.drawers.erase({it->second, id});
    r.orderOf.erase(it);
}

void DrawOverlays(OverlayContext& context) {
    Registry& r = Reg();
    std::vector<std::pair<int, int>> keys;
    keys.reserve(r.drawers.size());
    for (auto& [key, d] : r.drawers) keys.push_back(key);
    for (auto& key : keys) {
        auto it = r.drawers.find(key);
        if (it == r.drawers.end() || !it->second) continue;
        OverlayDrawer d = it->second;  // the drawer may remove itself
        d(context);
    }
}

}  // namespace vk
