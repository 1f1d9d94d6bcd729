#pragma once
// Image: draws a sprite tinted by its colour, or a plain coloured rectangle when it has no
// sprite. As a Filled image it shows only a fraction (fillFraction) of itself, cut
// horizontally, vertically or as a clock hand sweep — health and loading bars, timers.
#include "platform/runtime/Reflection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace vk {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    VORNEK_ENUM_IN_CLASS(Type, Simple, Sliced, Tiled, Filled)
    enum class FillShape { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    VORNEK_ENUM_IN_CLASS(FillShape, Horizontal, Vertical, Radial90, Radial180, Radial360)

    Sprite sprite;
    /// Sliced and Tiled draw as Simple on this platform.
    Type type = Type::Simple;
    FillShape fillShape = FillShape::Radial360;
    /// Fraction shown when Filled, 0..1 (values outside are clamped when drawn).
    float fillFraction = 1.f;
    /// Radial fills sweep clockwise (else counter-clockwise).
    bool fillClockwise = true;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right corner.
    /// Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right.
    int fillStart = 0;
    /// Keep the sprite's aspect ratio inside the rectangle.
    bool preserveAspect = false;

    /// Sizes the rectangle to the sprite's pixels (at 100 pixels per unit).
    void SetNativeSize();
};

}  // namespace vk
