#pragma once
// FollowCamera: a camera rig that moves its own object toward a target transform and turns
// it toward the target's rotation, after everything else has moved (OnAfterUpdate). Scripts
// steer it through `target`, `moveSpeed`, `turnSpeed` and enabling or disabling it.
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace vk {

class FollowCamera : public Behaviour {
public:
    Ref<Transform> target;    ///< What the rig follows; without one it stays put.
    float moveSpeed = 3.f;    ///< Fraction of the remaining distance closed per second (1/s).
    float turnSpeed = 1.f;    ///< Fraction of the remaining turn made per second (1/s); 0 keeps the rotation.

    void OnAfterUpdate() override;
};

}  // namespace vk
