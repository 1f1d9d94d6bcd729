#include "app/BotPress.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/object/Entity.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace vk::app {
namespace {

// Where each finger went down, so that it is lifted at the same spot. Fingers start at 100 to
// stay clear of the mouse's and the touch screen's pointer ids.
std::map<int, Vec2>& FingersDown() {
    static std::map<int, Vec2> down;
    return down;
}

}  // namespace

// The bots ask for the same few paths every frame, and with every level of the campaign placed
// a scan of all objects each time was most of a headless bot run. So each path keeps every
// object named as its last part, active or not, in creation order, and the newest object it has
// looked through; a look-up reads only the objects made since (the world's list is in creation
// order) and gives the first of its own that is live, active and has the whole path at that
// moment — what a scan gives. Not seen: an object renamed to that name after it was looked
// through (the bots' paths name scene and HUD objects, which keep their names).
Entity* FindByPath(const std::string& path) {
    struct Known {
        std::vector<Ref<Entity>> named;
        std::uint64_t newestSeen = 0;
    };
    static std::map<std::string, Known> known;
    Known& k = known[path];
    const std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
    const auto& objects = World::Current().objects();
    auto from = std::upper_bound(objects.begin(), objects.end(), k.newestSeen,
                                 [](std::uint64_t id, const std::unique_ptr<Entity>& go) { return id < go->GetInstanceID(); });
    for (auto it = from; it != objects.end(); ++it)
        if (std::string_view((*it)->name) == last) k.named.emplace_back(it->get());
    if (!objects.empty()) k.newestSeen = std::max(k.newestSeen, objects.back()->GetInstanceID());
    std::erase_if(k.named, [](const Ref<Entity>& r) { return !r; });
    for (const Ref<Entity>& r : k.named) {
        Entity* go = r.get();
        if (!go->IsDestroyRequested() && go->activeInHierarchy() && go->HasPath(path)) return go;
    }
    return nullptr;
}

Button* FindButton(const std::string& path) {
    Entity* go = FindByPath(path);
    return go ? go->GetComponent<Button>() : nullptr;
}

bool ButtonScreenPoint(const Button* button, Vec2& out) {
    if (!button || !button->entity()->activeInHierarchy()) return false;
    UiSystem& ui = UiSystem::Get();
    for (const UiSystem::Element& e : ui.CollectElements()) {
        if (!e.graphic || e.graphic->GetComponentInParent<Button>() != button) continue;
        Vec2 mid = e.toScreen.TransformPoint({e.rect.center().x, e.rect.center().y, 0.f}).xy();
        Graphic* top = ui.Raycast(mid);
        if (!top || top->GetComponentInParent<Button>() != button) continue;  // covered, or takes no hits
        out = mid;
        return true;
    }
    return false;
}

bool PressButton(const Button* button, int finger) {
    Vec2 at;
    if (!ButtonScreenPoint(button, at)) return false;
    ReleaseFinger(finger);
    UiSystem::Get().PostPointerDown(finger, at);
    FingersDown()[finger] = at;
    return true;
}

void ReleaseFinger(int finger) {
    auto it = FingersDown().find(finger);
    if (it == FingersDown().end()) return;
    UiSystem::Get().PostPointerUp(finger, it->second);
    FingersDown().erase(it);
}

void ReleaseAllFingers() {
    for (auto& [finger, at] : FingersDown()) UiSystem::Get().PostPointerUp(finger, at);
    FingersDown().clear();
}

bool TapButton(const Button* button, int finger) {
    if (!PressButton(button, finger)) return false;
    ReleaseFinger(finger);
    return true;
}

}  // namespace vk::app
