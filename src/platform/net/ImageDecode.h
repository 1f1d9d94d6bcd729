#pragma once
// Decoding pictures that came from outside (downloads, the picture cache): PNG and JPEG only,
// recognised by their signature, with the size of the input and of the image checked from
// the header before any pixel is decoded.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace vk {

struct ImageLimits {
    std::size_t maxBytes = 2u << 20;  ///< Encoded size accepted.
    int maxSide = 2048;               ///< Pixels, each side.
};

/// The decoded picture, or an absent texture with the reason in `why` (one line, prefixed "NET:").
Texture DecodeImage(std::string_view bytes, const std::string& name, std::string& why, ImageLimits limits = {});

}  // namespace vk
