#pragma once
// A world with a screen of known size and helpers that build small UI trees in code: a
// canvas covering the screen, boxes (an Image) placed by centre and size in canvas units, and
// a probe that records the pointer events it receives.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {

/// Records the pointer events delivered to its object.
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Got {
        std::string kind;
        int pointerId;
        Vector2 position;
        Vector2 delta;
    };
    std::vector<Got> events;
    const PointerEventData* lastDrag = nullptr;  // kept as a script keeps "the last drag event"

    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); lastDrag = &e; }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); lastDrag = &e; }
    void OnEndDrag(const PointerEventData& e) override { Add("end", e); }
    std::string Kinds() const {
        std::string s;
        for (auto& g : events) s += (s.empty() ? "" : " ") + g.kind;
        return s;
    }

private:
    void Add(const char* k, const PointerEventData& e) { events.push_back({k, e.pointerId, e.position, e.delta}); }
};

class UiTest : public WorldTest {
public:
    UiTest() { Screen::SetSize(1280, 720); }
    ~UiTest() override { Screen::SetSize(1280, 720); }

    /// A canvas over the whole screen; its units are pixels unless a scaler is added.
    RectTransform* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        RectTransform* rt = UI::CreateElement(name);
        rt->gameObject()->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return rt;
    }

    /// A box with an Image, centred at `centre` (canvas units from the parent's lower-left
    /// corner) with `size`.
    RectTransform* Box(const std::string& name, RectTransform* parent, Vector2 centre, Vector2 size) {
        RectTransform* rt = UI::CreateElement(name, parent);
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        rt->gameObject()->AddComponent<Image>();
        return rt;
    }

    std::string HitName(Vector2 screen) {
        Graphic* g = UI::Raycast(screen);
        return g ? g->gameObject()->name : "(none)";
    }

    /// Press and release at a point, delivered in the next frame.
    void Tap(Vector2 screen, int pointer = 0) {
        UI::PointerDown(pointer, screen);
        UI::PointerUp(pointer, screen);
        StepFrames(1);
    }
};

}  // namespace vk::test
