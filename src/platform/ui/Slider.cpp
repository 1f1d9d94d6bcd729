// Slider: clamped value, pointer-driven changes, fill and handle placement.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Entity.h"

namespace vk {

// Turns a pointer position into a fraction of the slide area, the fraction into a value, and the
// value back into anchors for the fill and handle. Pointer input goes through SetValue, which
// clamps, redraws and then notifies. Creation and SetValueWithoutNotify skip the notification. The
// pressed-pointer list inherited from Selectable decides whose movement counts.
FieldInfo Slider::ValueField() { return MakeField<Slider>("value", &Slider::value_); }

VORNEK_REFLECT(Slider, BASE(Selectable), FIELD(fillRect), FIELD(handleRect), FIELD(direction), FIELD(minValue, NOT_ABOVE(maxValue)),
               FIELD(maxValue), FIELD(wholeNumbers), Slider::ValueField(), FIELD(onValueChanged), METHOD(SetValue));

float Slider::Clamped(float v) const {
    // std::clamp needs ordered bounds, so a reversed range is put in order here.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN or infinity falls back to the lower bound.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float c = Clamped(v);
    // An unchanged result stops here, so a handler that sets the same value again does not loop.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    onValueChanged.Fire(value_, this, "onValueChanged");
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamped(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.f;
    return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * math::Clamp01(t)); }

void Slider::SetFromPointer(Vec2 screen) {
    // The handle slides over its parent's rectangle (the slide area); without a handle the
    // fill's parent, and without either the slider's own rectangle.
    UiRect* area = nullptr;
    if (handleRect) area = dynamic_cast<UiRect*>(handleRect->parent());
    if (!area && fillRect) area = dynamic_cast<UiRect*>(fillRect->parent());
    if (!area) area = dynamic_cast<UiRect*>(transform());
    Vec2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    Rect r = area->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float extent = horizontal ? r.width : r.height;
    if (extent <= 0.f) return;
    float t = horizontal ? (local.x - r.xMin()) / extent : (local.y - r.yMin()) / extent;
    // The fraction was measured from the left or bottom edge. A press 30 units into a 120-wide
    // area gives 0.25, which RightToLeft turns into 0.75.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // The base call must come first: it records the pointer, or leaves it out when the slider is
    // not interactable.
    if (PressedBy(e.pointerId)) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    // Checked again because the slider may be switched off during the drag.
    if (PressedBy(e.pointerId) && IsInteractable()) SetFromPointer(e.position);
}

// Lets the value follow the pointer from its first movement.
void Slider::OnDragPrepare(PointerEvent& e) { e.useDragThreshold = false; }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto at = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (UiRect* f = fillRect.get()) {
        at(f->anchorMin) = reversed ? 1.f - t : 0.f;
        // Only the anchors along the slider's axis are written. At 0.25 the fill spans 0 to 0.25,
        // or 0.75 to 1 when reversed.
        at(f->anchorMax) = reversed ? 1.f : t;
    }
    if (UiRect* h = handleRect.get()) {
        float p = reversed ? 1.f - t : t;
        at(h->anchorMin) = p;
        at(h->anchorMax) = p;
    }
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    value_ = Clamped(value_);
    UpdateVisuals();
    onValueChanged.Validate(this, "onValueChanged");
}

void Slider::OnAfterUpdate() {
    Selectable::OnAfterUpdate();
    // The range is a plain field: a change to it re-clamps the value, reported like any change.
    if (Clamped(value_) != value_) SetValue(value_);
    // Repeated even when the value stands still, since a new range or direction moves the fill and
    // handle too.
    UpdateVisuals();
}

}  // namespace vk
