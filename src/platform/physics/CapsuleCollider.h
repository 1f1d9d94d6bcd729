#pragma once
// CapsuleCollider: a pill-shaped collider for characters (the player rig, soldiers' bodies).
#include "platform/physics/Collider.h"

namespace vk {

class CapsuleCollider : public Collider {
public:
    Vec3 center;        ///< Local offset of the capsule's middle.
    float radius = 0.5f;   ///< Local radius of the caps and the shaft.
    float height = 2.f;    ///< Local length end to end, caps included (at least 2 × radius in effect).
    int direction = 1;     ///< Axis of the shaft: 0 = x, 1 = y, 2 = z.

    Shape shape() const override;
};

}  // namespace vk
