/*
 * Takes the graphic's current alpha as the goal, makes the graphic transparent, then raises the
 * alpha a little each frame in a routine.
 */
#include "menus/FadeInController.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(FadeInController, FIELD(text), FIELD(image), FIELD(col), FIELD(targetAlpha));

void FadeInController::OnEnable() {
    image = GetComponent<vk::Image>();
    if (!image) text = GetComponent<vk::Text>();
    vk::Graphic* g = image ? static_cast<vk::Graphic*>(image.get()) : text.get();
    if (!g) return;
    // Must be read before the alpha is zeroed below, or the fade would aim for zero.
    targetAlpha = g->color.a;
    col = g->color;
    col.a = 0.f;
    g->color = col;
    RestartRoutine("FadeIn", FadeIn(g));
}

vk::Routine FadeInController::FadeIn(vk::Graphic* graphic) {
    // Held as a Ref across frames, so the loop ends if the graphic goes away.
    vk::Ref<vk::Graphic> g = graphic;
    while (g && g->color.a != targetAlpha) {
        g->color.a = vk::math::StepTowards(g->color.a, targetAlpha, 0.9f * vk::Time::deltaTime);
        col = g->color;
        co_await vk::NextFrame();
    }
}
