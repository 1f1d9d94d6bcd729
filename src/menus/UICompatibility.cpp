/*
 * Forwards the control's value straight to the virtual input layer and keeps no copy of it.
 */
#include "menus/UICompatibility.h"

#include "platform/input/Input.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(UICompatibility, METHOD(SetCompatibility));

void UICompatibility::SetCompatibility(bool value) { vk::VirtualInput::SetCompatibility(value); }
