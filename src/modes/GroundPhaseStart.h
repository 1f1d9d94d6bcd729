#pragma once
// GroundPhaseStart: the start of a skydive level's ground phase. When the diver's hand-over
// shows this object it shows the player rig (hidden while the diver flies) and, `delay`
// seconds later, starts the rig's cover path — by then the phase's cover points have joined
// the path (each joins prorityIndex ÷ 10 s after it appears).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class GroundPhaseStart : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> playerRig;  ///< Shown with the ground phase; optional.
    float delay = 1.f;              ///< Seconds from showing to the start of the path.

    void BeginCoverPath();

    void OnEnable() override;
};
