// Selectable: interactable state, press tracking per pointer, state colours.
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/object/Entity.h"
#include "platform/ui/UiGroup.h"

namespace vk {

// Keeps a list of the pointers holding the widget down and one hover flag, and derives the state
// colour from them. The pointer handlers change that state and then re-tint. The tint is also
// recomputed after each update, so a change to `interactable`, the colours or a group above shows
// without a pointer event.
VORNEK_REFLECT(Selectable, FIELD(interactable), FIELD(targetGraphic), FIELD(colors));

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Climbs towards the root. A group that overrides its parents ends the climb only after the
    // other groups on its object have been asked, so any of those can still refuse.
    for (const Transform* t = transform(); t; t = t->parent()) {
        bool stop = false;
        for (UiGroup* g : t->entity()->GetComponents<UiGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            stop |= g->overridesParentGroups;
        }
        if (stop) break;
    }
    return true;
}

bool Selectable::PressedBy(int pointerId) const {
    return std::find(pressedBy_.begin(), pressedBy_.end(), pointerId) != pressedBy_.end();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (IsInteractable() && !PressedBy(e.pointerId)) pressedBy_.push_back(e.pointerId);
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    // Not gated on IsInteractable(): a press must end even if the widget was switched off while
    // held.
    std::erase(pressedBy_, e.pointerId);
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEvent&) {
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEvent&) {
    hovered_ = false;
    ApplyTint();
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnAfterUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    // A press can no longer be released through the pointer: end it here, so a held button
    // hidden mid-press does not stay held.
    std::vector<int> lost;
    // Emptied before the calls, so isPressed() is already false inside OnPressLost.
    lost.swap(pressedBy_);
    for (std::size_t i = 0; i < lost.size(); ++i) OnPressLost();
    hovered_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = !IsInteractable() ? colors.disabledColor
              : isPressed()     ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    // Alpha is not multiplied. With a multiplier of 1.5, a channel of 0.78 gives 1.17 and is
    // capped at 1.
    g->tint = {std::min(c.r * m, 1.f), std::min(c.g * m, 1.f), std::min(c.b * m, 1.f), c.a};
}

}  // namespace vk
