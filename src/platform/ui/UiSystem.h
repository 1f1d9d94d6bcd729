#pragma once
// UiSystem: the world's user interface — the canvases, hit-testing of pointer positions
// against them, and delivery of pointer events (down, up, click, enter, exit, begin drag,
// drag, end drag) to the handlers of the element hit. Pointer events are queued and
// delivered at the start of the next frame, with the frame's other input; the window draws
// the canvases through an overlay. Headless worlds hit-test and deliver the same way.
//
// Screen coordinates everywhere in the UI are pixels from the BOTTOM-LEFT corner of the
// screen (y up), as game scripts expect; the drawing code converts to the top-left origin
// of the window. The screen size is Screen::width() × Screen::height() (1280 × 720 headless).
#include <map>
#include <string>
#include <vector>

#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Services.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Rect.h"

namespace vk {

class Canvas;
class Graphic;
class UiRect;
class Entity;
class Transform;

class UiSystem : public WorldService {
public:
    UiSystem();
    ~UiSystem() override;

    /// The current world's UI, created on first use.
    static UiSystem& Get();

    /// Pixels a press must move before it becomes a drag (handlers may waive it).
    float dragThresholdPixels = 5.f;

    // ---- pointer events (queued; delivered at the start of the next frame) ----
    void PostPointerDown(int pointerId, Vec2 screen);
    void PostPointerMove(int pointerId, Vec2 screen);
    void PostPointerUp(int pointerId, Vec2 screen);
    /// Delivers the queued events now (the input module calls this at the frame's start,
    /// after BeginFrame). Consecutive moves of one pointer are merged into one.
    void DispatchQueued();
    /// Starts a frame: every pointer's delta reads zero until it moves again.
    void BeginFrame();

    // ---- hit-testing (now, against the current layout) ----
    /// The topmost graphic at the screen point that takes hits: a catchesPointer graphic,
    /// enabled, on an active object, not below a UiGroup that lets hits through.
    Graphic* Raycast(Vec2 screen);
    /// Every such graphic at the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screen);
    /// The pointer is over a UI element that takes hits.
    bool IsPointerOverUI(int pointerId);
    /// The pointer's event data (kept for the world's life), or nullptr if it never appeared.
    const PointerEvent* pointer(int pointerId) const;

    // ---- canvases ----
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);

    /// One drawn element in draw order, with its placement on screen.
    struct Element {
        Graphic* graphic = nullptr;
        Mat4 toScreen;      ///< Element space → screen pixels (bottom-left origin).
        Rect rect;               ///< The element's rectangle in its own space.
        float alpha = 1.f;       ///< Product of the UiGroups above.
        bool hittable = false;   ///< Takes pointer hits.
    };
    /// Lays out every root canvas and lists its enabled graphics, bottom first.
    /// Transient: the pointers are valid until objects change.
    std::vector<Element> CollectElements();

private:
    struct QueuedEvent {
        enum class Kind { Down, Move, Up } kind;
        int pointerId;
        Vec2 position;
    };
    void Down(int id, Vec2 pos);
    void Move(int id, Vec2 pos);
    void Up(int id, Vec2 pos);
    void UpdateHover(PointerEvent& data, Entity* hit);
    PointerEvent& Data(int id);
    void Visit(Transform* t, const Mat4& parent, const Rect& parentRect, float alpha, bool blocks, bool isRoot,
               std::vector<Element>& out);

    std::vector<QueuedEvent> queue_;  // posted since the last DispatchQueued, in order
    std::map<int, PointerEvent> pointers_;            // stable addresses: handlers may keep them
    std::map<int, std::vector<Ref<Entity>>> hovered_;  // objects the pointer is inside, innermost first
    struct CanvasEntry {
        Ref<Canvas> canvas;
        long order;  // registration order, for canvases of equal sortingOrder
    };
    std::vector<CanvasEntry> canvases_;
    long nextCanvasOrder_ = 0;
    int overlayId_ = 0;
};

/// Shorthands on the current world's UiSystem, for tests, the bot and code-built UI.
namespace UI {
/// Pointer events at screen pixels (bottom-left origin), delivered at the next frame's start.
void PointerDown(int pointerId, Vec2 screen);
void PointerMove(int pointerId, Vec2 screen);
void PointerUp(int pointerId, Vec2 screen);
/// The topmost graphic taking hits at the point, or nullptr.
Graphic* Raycast(Vec2 screen);
/// Queues a press and release at the centre of the object's rectangle (as a finger would,
/// so whatever covers it gets the click). False when the object is not active, has no
/// UiRect, or the centre is covered by something that is not part of it.
bool Click(Entity* go);
/// As Click, for the active object at a path ("HUD/Pause/Resume") or name.
bool Click(const std::string& path);
/// A new active UI object (with a UiRect) under `parent`.
UiRect* CreateElement(const std::string& name, Transform* parent = nullptr);
}  // namespace UI

}  // namespace vk
