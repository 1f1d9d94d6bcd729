#include "app/BotPress.h"

#include <map>

#include "platform/object/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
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

Button* FindButton(const std::string& path) {
    Entity* go = Entity::Find(path);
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
