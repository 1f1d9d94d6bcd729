#pragma once
// RagdollManager: removes a dead body `destroyTime` seconds after it starts, when `destroy` is set.
#include "platform/object/Component.h"

namespace Vornek {

class RagdollManager : public vk::Behaviour {
public:
    bool destroy = false;
    float destroyTime = 5.f;  ///< Seconds (game time).

    void Start() override;
};

}  // namespace Vornek
