#pragma once
// AircraftBomb: the bomb a jet drops. On its first contact with anything it makes the kit's
// explosive object on it detonate (blast damage and push around it, to the player and to
// soldiers through their hit zones) and is removed destroyTime seconds later.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class ExplosiveObject;
}

namespace Vornek {

class AircraftBomb : public vk::Behaviour {
public:
    vk::Ref<vk::ExplosiveObject> explosion;  ///< The kit's explosive object on the bomb (found at start).
    float destroyTime = 1.5f;                ///< Seconds from the contact to the removal.

    void Start() override;
    void OnContactBegan(const vk::Collision& c) override;

private:
    bool struck_ = false;
};

}  // namespace Vornek
