#pragma once
// Button: calls its onClick bindings when pressed and released over it while interactable,
// and its onPointerDown / onPointerUp bindings at the press and the release, for buttons
// that act while held (fire, crouch, grenade). A press that began while interactable always
// gets its release, even if the button was switched off or hidden meanwhile.
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vk {

class Button : public Selectable, public PointerClick {
public:
    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;

    /// A click from code (tests, the bot): onClick when interactable. False when not.
    bool Press();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnCreate() override;

protected:
    void OnPressLost() override;
};

}  // namespace vk
