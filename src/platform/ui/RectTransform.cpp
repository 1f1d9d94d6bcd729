// RectTransform layout: rectangles from anchors and sizes, placement on screen through the
// parents up to the canvas, and the agreement of anchoredPosition with localPosition.
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace vk {

VORNEK_REFLECT(RectTransform, BASE(Transform), FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot),
               FIELD(anchoredPosition), FIELD(sizeDelta));

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Own space → parent space of any transform.
Matrix4x4 LocalMatrix(const Transform* t) { return Matrix4x4::TRS(t->localPosition, t->localRotation, t->localScale); }

// The canvas whose rectangle this object is, when it is a root canvas.
Canvas* OwnRootCanvas(const Transform* t) {
    Canvas* own = t->gameObject()->GetComponent<Canvas>();
    return own && own->isRootCanvas() ? own : nullptr;
}

Matrix4x4 ScreenMatrixOf(Transform* t) {
    if (auto* rt = dynamic_cast<RectTransform*>(t)) return rt->localToScreenMatrix();
    Matrix4x4 local = LocalMatrix(t);
    return t->parent() ? ScreenMatrixOf(t->parent()) * local : local;
}

}  // namespace

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return Rect{};
}

Rect RectTransform::rect() const {
    if (Canvas* c = OwnRootCanvas(this)) {
        Vector2 size = c->size();
        return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    }
    return RectWithin(ParentRect());
}

Rect RectTransform::RectWithin(const Rect& pr) const {
    Vector2 size = Mul(pr.size(), anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    if (axis == Axis::Horizontal) sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 lo = pr.min() + Mul(pr.size(), anchorMin);
    Vector2 hi = pr.min() + Mul(pr.size(), anchorMax);
    return lo + Mul(hi - lo, pivot);
}

void RectTransform::SyncPlacement() {
    if (Canvas* c = OwnRootCanvas(this)) {
        // A root canvas covers the screen: its pivot sits at that fraction of the screen and
        // its scale is the canvas scale, so world positions below it read in pixels.
        float s = c->EffectiveScale();
        Vector2 screen{float(Screen::width()), float(Screen::height())};
        sizeDelta = screen / s;
        anchoredPosition = Mul(screen, pivot);
        localPosition.x = anchoredPosition.x;
        localPosition.y = anchoredPosition.y;
        localRotation = Quaternion::identity();
        localScale = Vector3{s, s, s};
        syncedLocal_ = syncedAnchored_ = anchoredPosition;
        return;
    }
    SyncPlacementWithin(ParentRect());
}

void RectTransform::SyncPlacementWithin(const Rect& parentRect) {
    Vector2 ref = AnchorReference(parentRect);
    Vector2 local{localPosition.x, localPosition.y};
    bool localMoved = local != syncedLocal_;
    bool anchoredMoved = anchoredPosition != syncedAnchored_;
    if (localMoved && !anchoredMoved) anchoredPosition = local - ref;
    localPosition.x = ref.x + anchoredPosition.x;
    localPosition.y = ref.y + anchoredPosition.y;
    syncedLocal_ = {localPosition.x, localPosition.y};
    syncedAnchored_ = anchoredPosition;
}

Matrix4x4 RectTransform::localToScreenMatrix() {
    SyncPlacement();
    if (OwnRootCanvas(this)) {
        // Overlay canvases ignore whatever they are parented to.
        return Matrix4x4::TRS(localPosition, Quaternion::identity(), localScale);
    }
    Matrix4x4 local = LocalMatrix(this);
    return parent() ? ScreenMatrixOf(parent()) * local : local;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) { return localToScreenMatrix().MultiplyPoint(Vector3(local)).xy(); }

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) {
    Matrix4x4 m = localToScreenMatrix();
    // A flattened element (a scale of 0 on x or y) has no inverse: nothing is inside it.
    Vector3 ex = m.MultiplyVector({1, 0, 0}), ey = m.MultiplyVector({0, 1, 0});
    float det2 = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det2) < 1e-12f || !std::isfinite(det2)) return false;
    Vector3 o = m.MultiplyPoint({0, 0, 0});
    Vector2 d = screen - o.xy();
    // Solve d = a·ex + b·ey in the screen plane (z plays no part in screen hits).
    local = {(d.x * ey.y - d.y * ey.x) / det2, (ex.x * d.y - ex.y * d.x) / det2};
    return true;
}

void RectTransform::GetScreenCorners(Vector2 corners[4]) {
    Matrix4x4 m = localToScreenMatrix();
    Rect r = rect();
    corners[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0}).xy();
    corners[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0}).xy();
    corners[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0}).xy();
    corners[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0}).xy();
}

Rect RectTransform::screenRect() {
    Vector2 c[4];
    GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) {
    Vector2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

}  // namespace vk
