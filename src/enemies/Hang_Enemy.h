#pragma once
// Hang_Enemy: the balloon lifting a tied-up body. From its start it grows and rises toward
// `yPosition` at `hangTime` units per second; `_Parent` (the whole lift) goes 20 s later.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class Hang_Enemy : public vk::Behaviour {
public:
    vk::Ref<vk::Transform> yPosition;  ///< The point the balloon rises to.
    float hangTime = 2.f;              ///< Rising speed, units per second.
    float maxBaloonSize = 0.f;         ///< Local x scale at which growth may stop.
    float BaloonGrowFactor = 0.f;      ///< Local scale added per second on each axis.
    vk::Ref<vk::Entity> _Parent;       ///< Removed 20 s after the lift starts.

    /// One rise step a frame; when both size and height are reached it idles at the frame's end.
    vk::Routine Hang();

    void Start() override;
};
