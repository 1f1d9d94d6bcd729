#pragma once
// Slider: a value between minValue and maxValue that the player sets by pressing or dragging
// along the slider; it moves its fill and handle rectangles to match and reports each
// change through onValueChanged. The value is always kept inside the range (and whole when
// wholeNumbers is set).
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vk {

class Slider : public Selectable, public Drag, public DragPrepare {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    VORNEK_ENUM_IN_CLASS(Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

    /// Stretched from the start of its parent's rectangle to the value.
    Ref<UiRect> fillRect;
    /// Placed at the value along its parent's rectangle (the slide area).
    Ref<UiRect> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    /// Called with the new value after each change.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds) the value; reports it when it changed.
    void SetValue(float v);
    /// As SetValue without reporting.
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range (0..1).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnDragPrepare(PointerEvent& e) override;
    void OnCreate() override;
    void OnAfterUpdate() override;

    /// The reflected "value" field (stored privately so every write is clamped).
    static FieldInfo ValueField();

private:
    float Clamped(float v) const;
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0.f;
};

}  // namespace vk
