#pragma once
// GunRotationcontroller: spins its object about its vertical axis at 60 degrees per second
// of game time (weapon and character displays).
#include "platform/object/Component.h"

class GunRotationcontroller : public vk::Behaviour {
public:
    void Update() override;
};
