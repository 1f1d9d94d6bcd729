#pragma once
// UiGroup: fades, locks or lets clicks through a whole panel at once. Applies to its
// object and everything below it; nested groups multiply their alpha.
#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class UiGroup : public Behaviour {
public:
    /// Opacity multiplier of the panel (0..1).
    float alpha = 1.f;
    /// Buttons, sliders and toggles below take input.
    bool interactable = true;
    /// Elements below can be hit by the pointer (off: clicks pass through to what is behind).
    bool blocksPointer = true;
    /// Ignore the groups above this one.
    bool overridesParentGroups = false;
};

}  // namespace vk
