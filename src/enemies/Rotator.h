#pragma once
// Rotator: spins its object at a constant rate about its own axes (propellers, radar dishes).
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace Vornek {

class Rotator : public vk::Behaviour {
public:
    vk::Vec3 rotate;  ///< Degrees per second about the object's own x, y and z axes.

    void Update() override;
};

}  // namespace Vornek
