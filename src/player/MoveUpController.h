#pragma once
// MoveUpController: pushes its object upward every physics step and removes it 10 s after it
// starts (a lifted prop). Needs a Rigidbody on its object.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Rigidbody;
}

class MoveUpController : public vk::Behaviour {
public:
    float force = 0.f;  ///< Newtons along the object's up axis, every physics step.
    vk::Ref<vk::Rigidbody> rb;

    void Start() override;
    void OnFixedStep() override;
};
