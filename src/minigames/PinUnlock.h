#pragma once
// PinUnlock: one pin of the pin lock. When the pick (the collider named "Key") touches it,
// it opens once — its trigger switches off, it plays its click and rises to y = 2 at one
// unit per second — and tells the pick. Needs a trigger CapsuleCollider on its object.
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class AudioClip;
class Entity;
}  // namespace vk

class PinUnlock : public vk::Behaviour {
public:
    static constexpr float OpenHeight = 2.f;  ///< Local y the pin rises to.
    static constexpr float RiseSpeed = 1.f;   ///< Units per second.

    std::shared_ptr<vk::AudioClip> CSound;  ///< Played when the pin opens.
    bool openUp = false;                    ///< The pick hit the pin.
    bool isDone = false;                    ///< The pin finished rising.
    vk::Ref<vk::Entity> Img;                ///< Tutorial hint on the pin.

    void Start() override;
    void Update() override;
    void OnTriggerEntered(vk::Collider* other) override;
};
