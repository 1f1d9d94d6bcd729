// Toggle: state, click to flip, check graphic.
#include "platform/ui/Toggle.h"

namespace vk {

// Flips a stored boolean on click and shows it by enabling or disabling the check graphic; SetIsOn
// notifies only on a real change.
FieldInfo Toggle::IsOnField() { return MakeField<Toggle>("isOn", &Toggle::isOn_); }

VORNEK_REFLECT(Toggle, BASE(Selectable), FIELD(graphic), Toggle::IsOnField(), FIELD(onValueChanged), METHOD(SetIsOn));

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // Updated before the event, so handlers see the graphic already matching the new state.
    UpdateGraphic();
    onValueChanged.Fire(isOn_, this, "onValueChanged");
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnCreate() {
    Selectable::OnCreate();
    // Brings the graphic in line with the starting state without firing the event.
    UpdateGraphic();
    onValueChanged.Validate(this, "onValueChanged");
}

}  // namespace vk
