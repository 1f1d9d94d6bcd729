// Button: click, press and release bindings.
#include "platform/ui/Button.h"

namespace vk {

// Selectable tracks which pointers hold the button; the down and up handlers here read that state
// around the base call to decide whether a binding fires.
VORNEK_REFLECT(Button, BASE(Selectable), FIELD(onClick), FIELD(onPointerDown), FIELD(onPointerUp), METHOD(Press));

void Button::OnCreate() {
    Selectable::OnCreate();
    onClick.Validate(this, "onClick");
    onPointerDown.Validate(this, "onPointerDown");
    onPointerUp.Validate(this, "onPointerUp");
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Fire(this, "onClick");
    return true;
}

void Button::OnPointerDown(const PointerEvent& e) {
    bool had = PressedBy(e.pointerId);
    Selectable::OnPointerDown(e);
    // A repeated down from a pointer already holding, or a press the base did not take, fires
    // nothing.
    if (!had && PressedBy(e.pointerId)) onPointerDown.Fire(this, "onPointerDown");
}

void Button::OnPointerUp(const PointerEvent& e) {
    bool had = PressedBy(e.pointerId);
    Selectable::OnPointerUp(e);
    // Interactability is not checked here, so a button disabled mid-press still ends its hold.
    if (had) onPointerUp.Fire(this, "onPointerUp");
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Fire(this, "onClick");
}

void Button::OnPressLost() { onPointerUp.Fire(this, "onPointerUp"); }

}  // namespace vk
