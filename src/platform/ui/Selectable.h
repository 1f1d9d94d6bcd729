#pragma once
// Selectable: the shared part of the widgets a player presses (Button, Slider, Toggle): the
// interactable switch and the state colours (normal, highlighted, pressed, disabled) it
// applies to its target graphic as a tint.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace vk {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies the state colour's r, g, b (1 leaves it).
    float colorMultiplier = 1.f;
};
VORNEK_RECORD(ColorBlock, FIELD(normalColor), FIELD(highlightedColor), FIELD(pressedColor), FIELD(disabledColor),
              FIELD(colorMultiplier))

class Selectable : public Behaviour,
                   public PointerDown,
                   public PointerUp,
                   public PointerEnter,
                   public PointerExit {
public:
    /// Takes presses. Off: presses are swallowed (nothing behind gets them) and do nothing.
    bool interactable = true;
    /// The graphic tinted by state; the Graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    /// interactable, enabled on an active object, and every UiGroup above lets it.
    bool IsInteractable() const;
    /// Held down by at least one pointer (a press that began while interactable).
    bool isPressed() const { return !pressedBy_.empty(); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;

    void OnCreate() override;
    void OnAfterUpdate() override;
    void OnDisable() override;

protected:
    Selectable() = default;
    /// Applies the state colour to the target graphic now.
    void ApplyTint();
    /// Called once per press that ends without a pointer-up (disabled or hidden while held).
    virtual void OnPressLost() {}
    bool PressedBy(int pointerId) const;
    std::vector<int> pressedBy_;  // pointers whose press began while interactable
    bool hovered_ = false;
};

}  // namespace vk
