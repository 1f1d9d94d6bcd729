#pragma once
// BoxCollider: a box-shaped collider (crates, walls, door triggers, arrows). Size and centre
// are in the object's local space and scale with it; changes apply at the next physics step.
#include "platform/physics/Collider.h"

namespace vk {

class BoxCollider : public Collider {
public:
    Vec3 center;                 ///< Local offset of the box's middle.
    Vec3 size = Vec3::one();  ///< Full size on each local axis.

    Shape shape() const override;
};

}  // namespace vk
