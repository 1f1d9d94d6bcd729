#pragma once
// SmoothFollow: keeps its camera object `distance` units behind and `height` units above a
// target, easing the height and the turn about the vertical axis, and looks at the target.
// Runs in OnAfterUpdate, after the target has moved; scripts may drive `height` at any time.
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace vk {

class SmoothFollow : public Behaviour {
public:
    Ref<Transform> target;        ///< What the camera follows; without one it stays put.
    float distance = 10.f;        ///< Scene units behind the target, on the ground plane.
    float height = 5.f;           ///< Scene units above the target.
    float heightDamping = 2.f;    ///< Height easing rate (1/s).
    float rotationDamping = 3.f;  ///< Yaw easing rate (1/s).

    void OnAfterUpdate() override;
};

}  // namespace vk
