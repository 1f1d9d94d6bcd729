/*
 * Drives the alpha of one image through a routine: up from clear, a hold, then down again. Fade is
 * the entry point and ScreenFade does the work frame by frame, writing the colour through
 * SetAlpha.
 */
#include "core/ScreenFader.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"

namespace Generic {

// fadeSpeed is a divisor in ScreenFade, hence the rule that it stays above zero.
VORNEK_REFLECT(ScreenFader, FIELD(fadeImage), FIELD(fadeSpeed, Above(0)), FIELD(fadeColor), FIELD(fadeDelay), METHOD(Fade),
               METHOD(ScreenFade));

ScreenFader* ScreenFader::Instance() {
    if (!_instance) _instance = vk::FindFirst<ScreenFader>();
    return _instance.get();
}

void ScreenFader::OnCreate() {
    if (!fadeImage) fadeImage = GetComponent<vk::Image>();
}

void ScreenFader::SetAlpha(float a) {
    if (fadeImage) fadeImage->color = {fadeColor.r, fadeColor.g, fadeColor.b, a};
}

void ScreenFader::Fade() {
    if (fadeImage) fadeImage->entity()->SetActive(true);
    // Restarting by name replaces a fade still running, so two routines never write the alpha
    // against each other; the cover begins again from clear.
    RestartRoutine("ScreenFade", ScreenFade());
}

vk::Routine ScreenFader::ScreenFade() {
    float a = 0.f;
    SetAlpha(a);
    co_await vk::NextFrame();
    for (;;) {
        // fadeSpeed is a duration: with 2 seconds and a frame of 0.1 seconds, alpha rises by 0.05.
        a += vk::Time::deltaTime / fadeSpeed;
        if (a > 1.f) break;
        SetAlpha(a);
        co_await vk::NextFrame();
    }
    co_await vk::Seconds(fadeDelay);
    a = 1.f;
    SetAlpha(a);
    co_await vk::NextFrame();
    for (;;) {
        a -= vk::Time::deltaTime / fadeSpeed;
        if (a < 0.f) break;
        SetAlpha(a);
        co_await vk::NextFrame();
    }
}

}  // namespace Generic
