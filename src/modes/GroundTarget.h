#pragma once
// GroundTarget: marks the cover point a diver walks to after landing on the target.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace SkyDiver {

class GroundTarget : public vk::Behaviour {
public:
    vk::Ref<vk::Transform> target;  ///< Where the diver walks for cover.
};

}  // namespace SkyDiver
