// Button: click, press and release bindings.
#include "platform/ui/Button.h"

namespace vk {

VORNEK_REFLECT(Button, BASE(Selectable), FIELD(onClick), FIELD(onPointerDown), FIELD(onPointerUp), METHOD(Press));

void Button::Awake() {
    Selectable::Awake();
    onClick.Validate(this, "onClick");
    onPointerDown.Validate(this, "onPointerDown");
    onPointerUp.Validate(this, "onPointerUp");
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke(this, "onClick");
    return true;
}

void Button::OnPointerDown(const PointerEventData& e) {
    bool had = PressedBy(e.pointerId);
    Selectable::OnPointerDown(e);
    if (!had && PressedBy(e.pointerId)) onPointerDown.Invoke(this, "onPointerDown");
}

void Button::OnPointerUp(const PointerEventData& e) {
    bool had = PressedBy(e.pointerId);
    Selectable::OnPointerUp(e);
    if (had) onPointerUp.Invoke(this, "onPointerUp");
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke(this, "onClick");
}

void Button::OnPressLost() { onPointerUp.Invoke(this, "onPointerUp"); }

}  // namespace vk
