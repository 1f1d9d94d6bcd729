/*
 * Blackens the image at once, then lowers its alpha frame by frame in a routine; with no image the
 * routine ends immediately.
 */
#include "menus/FadeOutController.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(FadeOutController);

void FadeOutController::OnEnable() {
    if (auto* image = GetComponent<vk::Image>()) image->color = vk::Color{0.f, 0.f, 0.f, 1.f};
    RestartRoutine("FadeOut", FadeOut());
}

vk::Routine FadeOutController::FadeOut() {
    vk::Image* image = GetComponent<vk::Image>();
    while (image && image->color.a > 0.f) {
        // A 0.02 s frame takes off 0.5 * 0.02 = 0.01.
        image->color.a = vk::math::StepTowards(image->color.a, 0.f, 0.5f * vk::Time::deltaTime);
        co_await vk::NextFrame();
    }
}
