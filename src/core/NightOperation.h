#pragma once
// NightOperation: the second campaign's enemies, sharper than by day. Placed once in the
// night scene (which is the day scene with a night look laid over it), it scales the mission's
// level as the level is chosen: soldiers and ship crews hit harder, crews fire faster and see
// farther. The level files stay as they are; the day campaign never meets this component.
#include "platform/object/Component.h"

namespace Vornek {

class NightOperation : public vk::Behaviour {
public:
    float damageScale = 1.4f;      ///< Hit points a cover-path soldier's shot takes, times this.
    float crewDamageScale = 1.15f; ///< Hit points a ship crewman's shot takes, times this.
    float fireRateScale = 0.9f;    ///< Seconds between a crewman's shots, times this.
    float detectorScale = 1.2f;  ///< How far a crewman notices the player, times this.

    void OnCreate() override;
    /// Scales the level of the mission being played (once; later calls do nothing).
    void Sharpen();

private:
    bool done_ = false;
};

}  // namespace Vornek
