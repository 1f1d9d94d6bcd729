#pragma once
// UICompatibility: bound to a settings control; passes its value to the touch controls'
// user-interface compatibility switch.
#include "platform/object/Component.h"

class UICompatibility : public vk::Behaviour {
public:
    void SetCompatibility(bool value);
};
