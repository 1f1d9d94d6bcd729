// CanvasScale: pixels per canvas unit for a screen size.
#include "platform/ui/CanvasScale.h"

#include <algorithm>
#include <cmath>

namespace vk {

VORNEK_REFLECT(CanvasScale, FIELD(uiScaleMode), FIELD(scaleFactor), FIELD(referenceResolution),
               FIELD(screenMatchMode), FIELD(matchWidthOrHeight));

float CanvasScale::ScaleFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float sx = screen.x / referenceResolution.x;
    float sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blend in log space so that a match of 0.5 treats doubling the width and halving the
    // height as no change at all.
    float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(std::log2(sx) * (1.f - t) + std::log2(sy) * t);
}

}  // namespace vk
