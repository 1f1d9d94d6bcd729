/*
 * Derives the scale from the game clock on every fixed step, so no phase is stored between steps.
 */
#include "menus/Tween_Scale.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(Tween_Scale, FIELD(speed));

void Tween_Scale::OnFixedStep() {
    float s = MIN_SCALE + vk::math::Bounce(vk::Time::time * speed, 0.25f);
    transform()->SetLocalScale(vk::Vec3{s, s, s});
}
