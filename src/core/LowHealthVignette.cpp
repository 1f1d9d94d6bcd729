/*
 * Show turns hit points into a strength from 0 to 1, and Paint turns that into the image's alpha.
 * Update repaints only while the strength is above zero, to keep the pulse moving.
 */
#include "core/LowHealthVignette.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(LowHealthVignette, FIELD(vignette), FIELD(startShare), FIELD(maxAlpha), FIELD(pulseDepth),
               FIELD(pulseSpeed));

void LowHealthVignette::Start() { Paint(); }

void LowHealthVignette::Show(float hitPoints, float maximum) {
    const float start = startShare * maximum;
    // With a maximum of 100 and startShare 0.4, 10 hit points give (40 - 10) / 40 = 0.75.
    strength_ = start > 0.f ? std::clamp((start - hitPoints) / start, 0.f, 1.f) : 0.f;
    Paint();
}

void LowHealthVignette::Update() {
    if (strength_ > 0.f) Paint();
}

void LowHealthVignette::Paint() {
    if (!vignette) return;
    // Swings between 1 and 1 - pulseDepth, so the pulse only ever dims the alpha.
    const float pulse = 1.f - pulseDepth * (0.5f + 0.5f * std::sin(vk::Time::time * pulseSpeed));
    vk::Color c = vignette->color;
    c.a = strength_ > 0.f ? maxAlpha * strength_ * pulse : 0.f;
    vignette->color = c;
    // A clear full-screen image would cost a draw for nothing.
    if (vignette->enabled() != (strength_ > 0.f)) vignette->SetEnabled(strength_ > 0.f);
}
