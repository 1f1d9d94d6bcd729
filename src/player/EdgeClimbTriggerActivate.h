#pragma once
// EdgeClimbTriggerActivate: a trigger volume that, when anything enters it, switches on
// another trigger (`triggerToActivate`), e.g. the climb trigger at a deck's edge.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class BoxCollider;
class Collider;
}  // namespace vk

class EdgeClimbTriggerActivate : public vk::Behaviour {
public:
    vk::Ref<vk::BoxCollider> triggerToActivate;

    void OnTriggerEntered(vk::Collider* other) override;
};
