#pragma once
// CanvasScale: on a Canvas object, sets how many screen pixels make one canvas unit, so a
// layout made for a reference resolution fits any window or phone screen.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class CanvasScale : public Behaviour {
public:
    enum class ScaleMode { FixedPixelSize, FollowScreenSize };
    VORNEK_ENUM_IN_CLASS(ScaleMode, FixedPixelSize, FollowScreenSize)
    enum class ScreenFit { BlendWidthHeight, Expand, Shrink };
    VORNEK_ENUM_IN_CLASS(ScreenFit, BlendWidthHeight, Expand, Shrink)

    ScaleMode scaleMode = ScaleMode::FollowScreenSize;
    /// Pixels per unit with FixedPixelSize.
    float scaleFactor = 1.f;
    /// The screen size, in pixels, the layout was made for.
    Vec2 designResolution{1280.f, 720.f};
    ScreenFit screenFit = ScreenFit::BlendWidthHeight;
    /// 0 scales with the width, 1 with the height, between blends the two (logarithmically).
    float widthHeightBalance = 0.f;

    /// Pixels per canvas unit on a screen of `screenPixels`.
    float ScaleFor(Vec2 screenPixels) const;
};

}  // namespace vk
