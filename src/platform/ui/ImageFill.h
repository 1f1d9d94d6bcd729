#pragma once
// The shown part of a Filled image as triangles, in the image's own space. The drawing code
// maps them to the screen and to texture coordinates; tests measure their area.
#include <vector>

#include "platform/object/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace vk::ImageFill {

/// Corners of the triangles (three points each) covering `amount` (clamped to 0..1) of `r`
/// filled by `method` from `origin` (see Image::fillStart). Empty for an amount of 0.
std::vector<Vec2> Triangles(Rect r, Image::FillShape method, int origin, float amount, bool clockwise);

}  // namespace vk::ImageFill
