#pragma once
// WarningAnimationController: a warning pop. While enabled, every 0.8 seconds the element
// jumps to 0.6 of its size and springs back to full over 0.2 s.
#include "platform/object/Component.h"

class WarningAnimationController : public vk::Behaviour {
public:
    void Pop();
    void OnEnable() override;
    void OnDisable() override;
};
