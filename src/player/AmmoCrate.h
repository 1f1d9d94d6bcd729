#pragma once
// AmmoCrate: a resupply box beside a cover of a long mission. When the player walks into its
// trigger it brings the spare rounds of every weapon the player owns up to `refillTo` (a
// weapon holding more keeps its count), once; then the box shows empty (`contents` hidden).
// Sits on an object with a trigger collider; the player is the collider tagged "Player",
// whose FPSPlayer names its weapon set.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Entity;
class WeaponManager;
}  // namespace vk

namespace Vornek {

class AmmoCrate : public vk::Behaviour {
public:
    int refillTo = 150;                ///< Spare rounds each owned weapon holds after the refill.
    vk::Ref<vk::Entity> contents;  ///< The rounds shown in the box; hidden once taken.
    bool taken = false;                ///< The crate has been emptied.

    /// Tops up the owned weapons of `weapons` now (once per crate). Returns the rounds added.
    int Resupply(vk::WeaponManager& weapons);

    void OnTriggerEntered(vk::Collider* other) override;
};

}  // namespace Vornek
