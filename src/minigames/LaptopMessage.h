#pragma once
// LaptopMessage: a laptop beside a locked door. When the player touches it, its note shows
// (the hint of the door's lock). Sits on the laptop's trigger object.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Entity;
}

class LaptopMessage : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> laptopMessage;  ///< The note shown on contact.

    void OnTriggerEntered(vk::Collider* other) override;
};
