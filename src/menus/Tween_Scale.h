#pragma once
// Tween_Scale: a pulse. Every fixed step the object's scale swings between 0.75 and 1 and
// back, one full swing every 0.5 / speed seconds of game time; speed 0 holds it at 0.75.
#include "platform/object/Component.h"

class Tween_Scale : public vk::Behaviour {
public:
    float speed = 0.f;
    static constexpr float MIN_SCALE = 0.75f;

    void OnFixedStep() override;
};
