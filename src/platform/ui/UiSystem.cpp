// UiSystem: layout of the canvases, hit-testing, and delivery of pointer events to handlers.
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/InputSystem.h"
#include "platform/object/Entity.h"
#include "platform/render/Overlay.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiDrawer.h"

namespace vk {

namespace {

// Pointer id of the presses that UI::Click makes (apart from mouse and finger ids).
constexpr int kClickPointerId = 99;
// Overlay order of the canvases: above the target indicator (which draws at 50).
constexpr int kUiOverlayOrder = 100;
// Clicks of one pointer less than this far apart raise clickCount; a longer gap starts again at 1.
constexpr float kDoubleClickSeconds = 0.3f;

// The enabled behaviours of an active object that implement handler H. Collected before any
// is called, since a handler may add components.
template <class H>
std::vector<H*> HandlersOn(Entity* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy() || go->IsDestroyRequested()) return out;
    for (auto& c : go->components()) {
        // Only Behaviours can handle events, since enabled() is needed to decide. H is an
        // unrelated base class, so the second dynamic_cast crosses from Behaviour to the handler
        // interface.
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->enabled() || b->IsDestroyRequested()) continue;
        if (auto* h = dynamic_cast<H*>(b)) out.push_back(h);
    }
    return out;
}

// The nearest object from `go` up through its parents that handles H.
template <class H>
Entity* HandlerObject(Entity* go) {
    // An object whose handlers are all disabled counts as having none, so the search goes on to
    // its parent.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<H>(t->entity()).empty()) return t->entity();
    return nullptr;
}

// Calls every handler of H on this one object and does not go up to the parents. A null or
// inactive object gives an empty list, so callers needn't check first.
template <class H, class F>
void Execute(Entity* go, F&& call) {
    for (H* h : HandlersOn<H>(go)) call(h);
}

// Delivers H to the nearest handling object; returns that object (nullptr when none).
template <class H, class F>
Entity* ExecuteHierarchy(Entity* go, F&& call) {
    Entity* target = HandlerObject<H>(go);
    if (target) Execute<H>(target, call);
    return target;
}

// An object counts as inside itself; a null `t` is inside nothing.
bool IsInside(const Transform* t, const Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem() {
    InputSystem::Ensure();
    // The overlay callback captures `this`, so the destructor has to remove it by this id before
    // the system goes away.
    overlayId_ = AddOverlay([this](OverlayContext& c) { DrawUiOverlay(*this, c); }, kUiOverlayOrder);
}

UiSystem::~UiSystem() { RemoveOverlay(overlayId_); }

UiSystem& UiSystem::Get() { return World::Current().ServiceOf<UiSystem>(); }

// ---- canvases and layout --------------------------------------------------------------------

void UiSystem::RegisterCanvas(Canvas* canvas) {
    for (auto& e : canvases_)
        if (e.canvas.get() == canvas) return;
    // The counter only grows, so canvases with equal sortingOrder keep the order in which they
    // were registered, even after others have left.
    canvases_.push_back({Ref<Canvas>(canvas), nextCanvasOrder_++});
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const CanvasEntry& e) { return !e.canvas || e.canvas.get() == canvas; });
}

// Returns the elements in paint order, back to front: the drawer walks the list forwards and the
// hit tests walk it backwards. Collecting also lays the tree out, so each call sees current
// positions.
std::vector<UiSystem::Element> UiSystem::CollectElements() {
    // Entries of destroyed canvases must go before the sort, because its comparison dereferences
    // each canvas.
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    std::vector<CanvasEntry> order = canvases_;
    std::stable_sort(order.begin(), order.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.order < b.order;
    });
    std::vector<Element> out;
    for (auto& e : order) {
        Canvas* c = e.canvas.get();
        // A nested canvas is skipped here because the walk from its root canvas reaches its object
        // as an ordinary child.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        Visit(c->transform(), Mat4::identity(), Rect{}, 1.f, true, true, out);
    }
    return out;
}

// Lays out one object, appends its graphics and then visits its children. `parent` maps the
// parent's space to screen pixels and is not used for a root. `alpha` and `blocks` are passed by
// value, so a group affects its own subtree and not its siblings.
void UiSystem::Visit(Transform* t, const Mat4& parent, const Rect& parentRect, float alpha, bool blocks,
                     bool isRoot, std::vector<Element>& out) {
    Entity* go = t->entity();
    // activeSelf is enough: the walk never gets below an inactive parent, and CollectElements has
    // already checked the root.
    if (!go->activeSelf() || go->IsDestroyRequested()) return;
    auto* rt = dynamic_cast<UiRect*>(t);
    Mat4 m;
    Rect r;
    if (rt && isRoot) {
        m = rt->localToScreenMatrix();
        r = rt->rect();
    } else if (rt) {
        // Top-down: the parent's rectangle is known, so nothing is recomputed up the chain.
        rt->SyncPlacementWithin(parentRect);
        // Has to follow SyncPlacementWithin, which may rewrite the localPosition read here.
        m = parent * Mat4::Compose(t->localPosition(), t->localRotation(), t->localScale());
        r = rt->RectWithin(parentRect);
    } else if (isRoot) {
        // A canvas on a plain Transform still covers the screen, centred.
        auto* c = go->GetComponent<Canvas>();
        float s = c->EffectiveScale();
        Vec2 size = c->size();
        // Puts the origin at the middle of the screen, which is why the rectangle below runs from
        // minus half to plus half of the size.
        m = Mat4::Compose({Screen::width() * 0.5f, Screen::height() * 0.5f, 0.f}, Quat::identity(), {s, s, s});
        r = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    } else {
        // A plain Transform below the root moves its children but has no rectangle: `r` stays the
        // default Rect, the same one UiRect::ParentRect gives in this case.
        m = parent * Mat4::Compose(t->localPosition(), t->localRotation(), t->localScale());
    }
    // Alpha 0.5 inside a group of 0.5 gives 0.25; a group of 0.8 that overrides its parents gives
    // 0.8 whatever is above. Blocking can only be switched off on the way down, unless a group
    // overrides.
    for (UiGroup* g : go->GetComponents<UiGroup>()) {
        if (!g->enabled()) continue;
        if (g->overridesParentGroups) {
            alpha = g->alpha;
            blocks = g->blocksPointer;
        } else {
            alpha *= g->alpha;
            blocks = blocks && g->blocksPointer;
        }
    }
    // An object's graphics go in before those of its children, so children are painted over it and
    // hit first. Alpha plays no part in `hittable`: a fully faded graphic can still catch the
    // pointer.
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        out.push_back({g, m, r, alpha, blocks && g->catchesPointer});
    }
    // Copy: nothing below changes the hierarchy, but keep the walk independent of it anyway.
    std::vector<Transform*> children = t->children();
    for (Transform* child : children) Visit(child, m, r, alpha, blocks, false, out);
}

// ---- hit-testing ------------------------------------------------------------------------------

namespace {
bool HitsElement(const UiSystem::Element& e, Vec2 screen) {
    const Mat4& m = e.toScreen;
    Vec3 ex = m.TransformDirection({1, 0, 0}), ey = m.TransformDirection({0, 1, 0});
    float det = ex.x * ey.y - ex.y * ey.x;
    // Written as a negated comparison so that a NaN determinant is rejected as well.
    if (!(std::fabs(det) > 1e-12f)) return false;  // flattened (scale 0) or not finite
    Vec2 d = screen - m.TransformPoint({0, 0, 0}).xy();
    // Solves d = x·ex + y·ey for the local point. With scale 2 and the origin at (100, 50), the
    // screen point (110, 60) gives d = (10, 10) and det = 4, so local is (20 / 4, 20 / 4) = (5,
    // 5).
    Vec2 local{(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
    return e.rect.Contains(local);
}
}  // namespace

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screen) {
    std::vector<Element> elements = CollectElements();
    std::vector<Graphic*> hits;
    // Backwards through the paint order, so the topmost hit comes first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->hittable && HitsElement(*it, screen)) hits.push_back(it->graphic);
    return hits;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
    std::vector<Element> elements = CollectElements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->hittable && HitsElement(*it, screen)) return it->graphic;
    return nullptr;
}

// Tests the last recorded position, pressed or not. A pointer that has not sent an event yet is
// over nothing.
bool UiSystem::IsPointerOverUI(int pointerId) {
    const PointerEvent* p = pointer(pointerId);
    return p && Raycast(p->position) != nullptr;
}

const PointerEvent* UiSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEvent& UiSystem::Data(int id) {
    // An existing entry keeps its state between events, which the click count, the hover and the
    // delta rely on.
    auto [it, inserted] = pointers_.try_emplace(id);
    if (inserted) it->second.pointerId = id;
    return it->second;
}

// ---- events -----------------------------------------------------------------------------------

void UiSystem::PostPointerDown(int id, Vec2 p) { queue_.push_back({QueuedEvent::Kind::Down, id, p}); }
// The Post functions only queue; no handler runs until DispatchQueued.
void UiSystem::PostPointerMove(int id, Vec2 p) { queue_.push_back({QueuedEvent::Kind::Move, id, p}); }
void UiSystem::PostPointerUp(int id, Vec2 p) { queue_.push_back({QueuedEvent::Kind::Up, id, p}); }

// Clears the movement so that a pointer without events this frame reads zero. It has to run before
// DispatchQueued, or the deltas set there would be lost.
void UiSystem::BeginFrame() {
    for (auto& [id, d] : pointers_) d.delta = Vec2{};
}

void UiSystem::DispatchQueued() {
    // Events that handlers post while these are delivered wait for the next frame.
    std::vector<QueuedEvent> events;
    // Taking the whole queue first also keeps the loop's references valid, since handlers may push
    // into queue_ meanwhile.
    events.swap(queue_);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const QueuedEvent& e = events[i];
        switch (e.kind) {
            case QueuedEvent::Kind::Down: Down(e.pointerId, e.position); break;
            case QueuedEvent::Kind::Up: Up(e.pointerId, e.position); break;
            case QueuedEvent::Kind::Move: {
                // One drag step per frame: a run of moves of one pointer delivers only its last.
                std::size_t j = i;
                // Only neighbouring moves merge: the sequence A, A, B, A delivers the second A,
                // then B, then the last A. A press or release in between also ends a run, so moves
                // are never carried across it.
                while (j + 1 < events.size() && events[j + 1].kind == QueuedEvent::Kind::Move &&
                       events[j + 1].pointerId == e.pointerId)
                    ++j;
                // Move takes its delta from the last recorded position, so the skipped moves are
                // still included in the distance.
                Move(e.pointerId, events[j].position);
                i = j;
                break;
            }
        }
    }
    // Hand the storage back, so a steady stream of pointer events allocates nothing frame to frame.
    if (queue_.empty()) {
        // Swapping when handlers have posted new events would throw those events away, hence the
        // test for an empty queue.
        events.clear();
        queue_.swap(events);
    }
}

// Treats the hit object and all its parents as hovered, then notifies only the objects that differ
// from last time. Going from Panel/A to Panel/B exits A and enters B, while Panel hears nothing. A
// null `hit` exits everything.
void UiSystem::UpdateHover(PointerEvent& d, Entity* hit) {
    std::vector<Ref<Entity>> now;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) now.emplace_back(t->entity());
    std::vector<Ref<Entity>>& before = hovered_[d.pointerId];
    auto contains = [](const std::vector<Ref<Entity>>& list, Entity* go) {
        return std::any_of(list.begin(), list.end(), [go](const Ref<Entity>& r) { return r.get() == go; });
    };
    // The new state is stored before any handler runs, and the loops use local lists. These hold
    // Refs, so an object destroyed by an earlier handler reads as null and is skipped.
    std::vector<Ref<Entity>> old = before;
    before = now;
    d.pointerEnter = hit;
    for (auto& r : old)  // innermost first
        if (Entity* go = r.get(); go && !contains(now, go))
            Execute<PointerExit>(go, [&](PointerExit* h) { h->OnPointerExit(d); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first
        if (Entity* go = it->get(); go && !contains(old, go))
            Execute<PointerEnter>(go, [&](PointerEnter* h) { h->OnPointerEnter(d); });
}

void UiSystem::Down(int id, Vec2 pos) {
    PointerEvent& d = Data(id);
    if (d.pressed) Up(id, d.position);  // a lost release: end the old press first
    // A finger's new touch can be far from its last one, and that jump is not a movement; the
    // mouse really did travel the distance.
    d.delta = id == kMousePointerId ? pos - d.position : Vec2{};
    d.position = pos;
    d.pressPosition = pos;
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    Graphic* g = Raycast(pos);
    Entity* hit = g ? g->entity() : nullptr;
    UpdateHover(d, hit);
    Entity* press = ExecuteHierarchy<PointerDown>(hit, [&](PointerDown* h) { h->OnPointerDown(d); });
    // Without a PointerDown handler the click handler becomes the pressed object, so that Up can
    // still match it. When a child handles only PointerDown and its parent the click, the child
    // stays pressed and the parent gets no click.
    if (!press) press = HandlerObject<PointerClick>(hit);
    d.pointerPress = press;
    // Looked up separately from the press, so the two may be different objects, such as a button
    // and the scrolling panel around it.
    Entity* drag = HandlerObject<Drag>(hit);
    d.pointerDrag = drag;
    // Delivered on the press itself, before it is known whether a drag will follow.
    if (drag)
        Execute<DragPrepare>(
            drag, [&](DragPrepare* h) { h->OnDragPrepare(d); });
}

void UiSystem::Move(int id, Vec2 pos) {
    PointerEvent& d = Data(id);
    d.delta = pos - d.position;
    d.position = pos;
    // A finger that isn't down has no hover, so only its position is recorded.
    if (!d.pressed && id != kMousePointerId) return;
    Graphic* g = Raycast(pos);
    UpdateHover(d, g ? g->entity() : nullptr);
    if (!d.pressed) return;
    // Null when nothing handled drags at the press or when that object has since been destroyed.
    Entity* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        // Measured from the press position, so small steps add up: with a threshold of 10, three
        // steps of 4 in one direction start the drag on the third, at 12. Once dragging, the
        // distance is no longer tested.
        if (d.useDragThreshold && (pos - d.pressPosition).length() < dragThresholdPixels) return;
        d.dragging = true;
        Execute<DragStart>(drag, [&](DragStart* h) { h->OnDragStart(d); });
        // The drag takes the press away from a different pressed object (a button inside a
        // draggable panel): that object is released and will not be clicked.
        if (Entity* press = d.pointerPress.get(); press && press != drag) {
            // When the pressed object is also the dragged one, this is skipped and the press stays
            // eligible, so releasing over it still clicks.
            Execute<PointerUp>(press, [&](PointerUp* h) { h->OnPointerUp(d); });
            d.pointerPress = nullptr;
            d.eligibleForClick = false;
        }
    }
    // The move that starts a drag delivers OnDragStart and then the first OnDrag.
    Execute<Drag>(drag, [&](Drag* h) { h->OnDrag(d); });
}

void UiSystem::Up(int id, Vec2 pos) {
    PointerEvent& d = Data(id);
    d.delta = pos - d.position;
    d.position = pos;
    // A release without a press only updates the position, so no handler hears of it.
    if (!d.pressed) return;
    d.pressed = false;
    Graphic* g = Raycast(pos);
    Entity* hit = g ? g->entity() : nullptr;
    Entity* press = d.pointerPress.get();
    if (press) Execute<PointerUp>(press, [&](PointerUp* h) { h->OnPointerUp(d); });
    // The release must land on something whose nearest click handler is the pressed object, so a
    // label inside the button counts too. The lookup runs after OnPointerUp, so a handler that
    // deactivates the object there also cancels the click.
    if (press && d.eligibleForClick && press == HandlerObject<PointerClick>(hit)) {
        float now = float(Time::realtimeSinceStartup);
        // Clicks at 1.0, 1.2 and 1.45 seconds count 1, 2 and 3; the next at 2.0 counts 1. The
        // count belongs to the pointer, so quick clicks on two different objects add up as well.
        d.clickCount = now - d.clickTime < kDoubleClickSeconds ? d.clickCount + 1 : 1;
        d.clickTime = now;
        Execute<PointerClick>(press, [&](PointerClick* h) { h->OnPointerClick(d); });
    }
    if (d.dragging)
        if (Entity* drag = d.pointerDrag.get())
            Execute<DragEnd>(drag, [&](DragEnd* h) { h->OnDragEnd(d); });
    // Reset after the handlers above, so OnPointerUp, OnPointerClick and OnDragEnd can still read
    // what was pressed and dragged.
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    // A lifted finger is no longer over anything, so passing null sends its exits; the mouse stays
    // where it is and keeps hovering.
    UpdateHover(d, id == kMousePointerId ? hit : nullptr);
}

// ---- shorthands -------------------------------------------------------------------------------

namespace UI {

void PointerDown(int pointerId, Vec2 screen) { UiSystem::Get().PostPointerDown(pointerId, screen); }
void PointerMove(int pointerId, Vec2 screen) { UiSystem::Get().PostPointerMove(pointerId, screen); }
void PointerUp(int pointerId, Vec2 screen) { UiSystem::Get().PostPointerUp(pointerId, screen); }
// Answers at once from the current layout, without the effect of pointer events still in the
// queue.
Graphic* Raycast(Vec2 screen) { return UiSystem::Get().Raycast(screen); }

// True means that a press and a release were queued, not that a handler has run.
bool Click(Entity* go) {
    if (!go || !go->activeInHierarchy()) return false;
    auto* rt = dynamic_cast<UiRect*>(go->transform());
    if (!rt) return false;
    Vec2 centre = rt->LocalToScreen(rt->rect().center());
    UiSystem& ui = UiSystem::Get();
    Graphic* hit = ui.Raycast(centre);
    // Fails when another element covers the centre or nothing there catches the pointer. A hit on
    // a child is fine, because the event climbs from it to the handler.
    if (!hit || !IsInside(hit->transform(), go->transform())) return false;
    // Both events go out in one dispatch, in this order, and are hit-tested again then; a layout
    // change before that can alter what gets clicked.
    ui.PostPointerDown(kClickPointerId, centre);
    ui.PostPointerUp(kClickPointerId, centre);
    return true;
}

bool Click(const std::string& path) { return Click(Entity::Find(path)); }

UiRect* CreateElement(const std::string& name, Transform* parent) {
    Entity* go = Entity::Create(name, parent);
    return go->UseTransform<UiRect>();
}

}  // namespace UI

}  // namespace vk
