// UiRect layout: rectangles from anchors and sizes, placement on screen through the
// parents up to the canvas, and the agreement of anchorOffset with localPosition.
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Entity.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace vk {

VORNEK_REFLECT(UiRect, BASE(Transform), FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot),
               FIELD(anchorOffset), FIELD(boxSize));

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Own space → parent space of any transform.
Mat4 LocalMatrix(const Transform* t) { return Mat4::Compose(t->localPosition(), t->localRotation(), t->localScale()); }

// The canvas whose rectangle this object is, when it is a root canvas.
Canvas* OwnRootCanvas(const Transform* t) {
    Canvas* own = t->entity()->GetComponent<Canvas>();
    return own && own->isRootCanvas() ? own : nullptr;
}

Mat4 ScreenMatrixOf(Transform* t) {
    if (auto* rt = dynamic_cast<UiRect*>(t)) return rt->localToScreenMatrix();
    Mat4 local = LocalMatrix(t);
    return t->parent() ? ScreenMatrixOf(t->parent()) * local : local;
}

}  // namespace

Canvas* UiRect::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->entity()->GetComponent<Canvas>()) found = c;
    return found;
}

Rect UiRect::ParentRect() const {
    if (auto* p = dynamic_cast<const UiRect*>(parent())) return p->rect();
    return Rect{};
}

Rect UiRect::rect() const {
    if (Canvas* c = OwnRootCanvas(this)) {
        Vec2 size = c->size();
        return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    }
    return RectWithin(ParentRect());
}

Rect UiRect::RectWithin(const Rect& pr) const {
    Vec2 size = Mul(pr.size(), anchorMax - anchorMin) + boxSize;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

void UiRect::SetSizeKeepingAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    if (axis == Axis::Horizontal) boxSize.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else boxSize.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

Vec2 UiRect::AnchorReference(const Rect& pr) const {
    Vec2 lo = pr.min() + Mul(pr.size(), anchorMin);
    Vec2 hi = pr.min() + Mul(pr.size(), anchorMax);
    return lo + Mul(hi - lo, pivot);
}

void UiRect::SyncPlacement() {
    if (Canvas* c = OwnRootCanvas(this)) {
        // A root canvas covers the screen: its pivot sits at that fraction of the screen and
        // its scale is the canvas scale, so world positions below it read in pixels.
        float s = c->EffectiveScale();
        Vec2 screen{float(Screen::width()), float(Screen::height())};
        boxSize = screen / s;
        anchorOffset = Mul(screen, pivot);
        SetLocalPosition({anchorOffset.x, anchorOffset.y, localPosition().z});
        SetLocalRotation(Quat::identity());
        SetLocalScale(Vec3{s, s, s});
        syncedLocal_ = syncedOffset_ = anchorOffset;
        return;
    }
    SyncPlacementWithin(ParentRect());
}

void UiRect::SyncPlacementWithin(const Rect& parentRect) {
    Vec2 ref = AnchorReference(parentRect);
    Vec2 local{localPosition().x, localPosition().y};
    bool localMoved = local != syncedLocal_;
    bool anchoredMoved = anchorOffset != syncedOffset_;
    if (localMoved && !anchoredMoved) anchorOffset = local - ref;
    SetLocalPosition({ref.x + anchorOffset.x, ref.y + anchorOffset.y, localPosition().z});
    syncedLocal_ = {localPosition().x, localPosition().y};
    syncedOffset_ = anchorOffset;
}

Mat4 UiRect::localToScreenMatrix() {
    SyncPlacement();
    if (OwnRootCanvas(this)) {
        // Overlay canvases ignore whatever they are parented to.
        return Mat4::Compose(localPosition(), Quat::identity(), localScale());
    }
    Mat4 local = LocalMatrix(this);
    return parent() ? ScreenMatrixOf(parent()) * local : local;
}

Vec2 UiRect::LocalToScreen(Vec2 local) { return localToScreenMatrix().TransformPoint(Vec3(local)).xy(); }

bool UiRect::ScreenToLocal(Vec2 screen, Vec2& local) {
    Mat4 m = localToScreenMatrix();
    // A flattened element (a scale of 0 on x or y) has no inverse: nothing is inside it.
    Vec3 ex = m.TransformDirection({1, 0, 0}), ey = m.TransformDirection({0, 1, 0});
    float det2 = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det2) < 1e-12f || !std::isfinite(det2)) return false;
    Vec3 o = m.TransformPoint({0, 0, 0});
    Vec2 d = screen - o.xy();
    // Solve d = a·ex + b·ey in the screen plane (z plays no part in screen hits).
    local = {(d.x * ey.y - d.y * ey.x) / det2, (ex.x * d.y - ex.y * d.x) / det2};
    return true;
}

void UiRect::GetScreenCorners(Vec2 corners[4]) {
    Mat4 m = localToScreenMatrix();
    Rect r = rect();
    corners[0] = m.TransformPoint({r.xMin(), r.yMin(), 0}).xy();
    corners[1] = m.TransformPoint({r.xMin(), r.yMax(), 0}).xy();
    corners[2] = m.TransformPoint({r.xMax(), r.yMax(), 0}).xy();
    corners[3] = m.TransformPoint({r.xMax(), r.yMin(), 0}).xy();
}

Rect UiRect::screenRect() {
    Vec2 c[4];
    GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool UiRect::ContainsScreenPoint(Vec2 screen) {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

}  // namespace vk
