#pragma once
// A world with a screen of known size and helpers that build small UI trees in code: a
// canvas covering the screen, boxes (an Image) placed by centre and size in canvas units, and
// a probe that records the pointer events it receives.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {

/// Records the pointer events delivered to its object.
class PointerProbe : public Behaviour,
                     public PointerDown,
                     public PointerUp,
                     public PointerClick,
                     public DragStart,
                     public Drag,
                     public DragEnd {
public:
    struct Got {
        std::string kind;
        int pointerId;
        Vec2 position;
        Vec2 delta;
    };
    std::vector<Got> events;
    const PointerEvent* lastDrag = nullptr;  // kept as a script keeps "the last drag event"

    void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Add("click", e); }
    void OnDragStart(const PointerEvent& e) override { Add("begin", e); lastDrag = &e; }
    void OnDrag(const PointerEvent& e) override { Add("drag", e); lastDrag = &e; }
    void OnDragEnd(const PointerEvent& e) override { Add("end", e); }
    std::string Kinds() const {
        std::string s;
        for (auto& g : events) s += (s.empty() ? "" : " ") + g.kind;
        return s;
    }

private:
    void Add(const char* k, const PointerEvent& e) { events.push_back({k, e.pointerId, e.position, e.delta}); }
};

class UiTest : public WorldTest {
public:
    UiTest() { Screen::SetSize(1280, 720); }
    ~UiTest() override { Screen::SetSize(1280, 720); }

    /// A canvas over the whole screen; its units are pixels unless a scaler is added.
    UiRect* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        UiRect* rt = UI::CreateElement(name);
        rt->entity()->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return rt;
    }

    /// A box with an Image, centred at `centre` (canvas units from the parent's lower-left
    /// corner) with `size`.
    UiRect* Box(const std::string& name, UiRect* parent, Vec2 centre, Vec2 size) {
        UiRect* rt = UI::CreateElement(name, parent);
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->anchorOffset = centre;
        rt->boxSize = size;
        rt->entity()->AddComponent<Image>();
        return rt;
    }

    std::string HitName(Vec2 screen) {
        Graphic* g = UI::Raycast(screen);
        return g ? g->entity()->name : "(none)";
    }

    /// Press and release at a point, delivered in the next frame.
    void Tap(Vec2 screen, int pointer = 0) {
        UI::PointerDown(pointer, screen);
        UI::PointerUp(pointer, screen);
        StepFrames(1);
    }
};

}  // namespace vk::test
