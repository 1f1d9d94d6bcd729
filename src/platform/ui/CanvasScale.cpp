// CanvasScale: pixels per canvas unit for a screen size.
#include "platform/ui/CanvasScale.h"

#include <algorithm>
#include <cmath>

namespace vk {

VORNEK_REFLECT(CanvasScale, FIELD(scaleMode), FIELD(scaleFactor), FIELD(designResolution),
               FIELD(screenFit), FIELD(widthHeightBalance));

float CanvasScale::ScaleFor(Vec2 screen) const {
    if (scaleMode == ScaleMode::FixedPixelSize) return scaleFactor;
    if (designResolution.x <= 0.f || designResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float sx = screen.x / designResolution.x;
    float sy = screen.y / designResolution.y;
    switch (screenFit) {
        case ScreenFit::Expand: return std::min(sx, sy);
        case ScreenFit::Shrink: return std::max(sx, sy);
        case ScreenFit::BlendWidthHeight: break;
    }
    // Blend in log space so that a match of 0.5 treats doubling the width and halving the
    // height as no change at all.
    float t = std::clamp(widthHeightBalance, 0.f, 1.f);
    return std::exp2(std::log2(sx) * (1.f - t) + std::log2(sy) * t);
}

}  // namespace vk
