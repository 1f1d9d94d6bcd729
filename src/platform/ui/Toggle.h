#pragma once
// Toggle: an on/off switch flipped by a click; shows its check graphic while on and reports
// each change through onValueChanged.
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vk {

class Toggle : public Selectable, public PointerClick {
public:
    /// Shown while on (its Graphic is enabled), hidden while off.
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state; reports it when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent& e) override;
    void OnCreate() override;

    /// The reflected "isOn" field (stored privately so every write is reported).
    static FieldInfo IsOnField();

private:
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace vk
