#pragma once
// RemoveBody: timed removal of a dead body (an enemy's ragdoll). `bodyStayTime` seconds of
// game time after it is enabled the object is destroyed. Enemies enable it when they die.
#include "platform/object/Component.h"

namespace vk {

class RemoveBody : public Behaviour {
public:
    float bodyStayTime = 10.f;  ///< Seconds (game time) the body stays.

    void OnEnable() override;
    /// Waits bodyStayTime, then destroys the object.
    Routine RemoveTimer();
};

}  // namespace vk
