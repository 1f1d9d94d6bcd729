#pragma once
// BoneMount: moves its object under a bone of the animated body it belongs to when it starts,
// keeping its local placement, so a hit zone, a gun or a muzzle follows that bone. Prefabs
// that build on the shared humanoid body add such parts next to the body and mount them here.
#include <string>

#include "platform/object/Component.h"

namespace Vornek {

class BoneMount : public vk::Behaviour {
public:
    /// Slash path of the bone below this object's parent ("Hips/Spine/Chest/Neck/Head").
    std::string bone;

    void Start() override;
};

}  // namespace Vornek
