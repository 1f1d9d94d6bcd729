#pragma once
// SphereCollider: a ball-shaped collider (detector volumes, bullets, grenades). `radius` and
// `enabled` may change during play (a hit zone arming its detector); the new shape takes
// effect at the next physics step.
#include "platform/physics/Collider.h"

namespace vk {

class SphereCollider : public Collider {
public:
    Vec3 center;       ///< Local offset of the ball's middle.
    float radius = 0.5f;  ///< Local radius; scaled by the largest axis of the object's scale.

    Shape shape() const override;
};

}  // namespace vk
