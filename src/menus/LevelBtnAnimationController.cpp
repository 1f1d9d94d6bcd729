/*
 * Runs one endless routine that moves the image's alpha towards a target and swaps the target on
 * arrival.
 */
#include "menus/LevelBtnAnimationController.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(LevelBtnAnimationController);

void LevelBtnAnimationController::OnEnable() { RestartRoutine("Blink", Blink()); }
// Blink's loop has no exit of its own, so it has to be stopped here.
void LevelBtnAnimationController::OnDisable() { StopRoutine("Blink"); }

vk::Routine LevelBtnAnimationController::Blink() {
    vk::Image* image = GetComponent<vk::Image>();
    if (!image) co_return;
    float target = 0.3f;
    for (;;) {
        image->color.a = vk::math::StepTowards(image->color.a, target, 1.5f * vk::Time::deltaTime);
        // Each full swing covers 0.7, about 0.47 s at this rate.
        if (image->color.a == target) target = target == 0.3f ? 1.f : 0.3f;
        co_await vk::NextFrame();
    }
}
