#pragma once
// LevelBtnAnimationController: a blink. While enabled its image fades between full and 0.3
// opacity at 1.5 per second, back and forth; disabling stops it where it is.
#include "platform/object/Component.h"

class LevelBtnAnimationController : public vk::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    vk::Routine Blink();
};
