// Pictures from outside, decoded with stb_image behind signature and header checks.
#include "platform/net/ImageDecode.h"

#include <stb_image.h>  // Required for: stbi_info_from_memory, stbi_load_from_memory [PNG and JPEG]

#include <cstdint>
#include <cstring>
#include <vector>

namespace vk {

// Checks run from cheap to costly: length, signature, header size, then decoding. The first
// failure returns an absent texture, and `why` stays empty on success.
Texture DecodeImage(std::string_view bytes, const std::string& name, std::string& why, ImageLimits limits) {
    why.clear();
    auto refuse = [&](const std::string& reason) {
        why = "NET: picture " + name + ": " + reason;
        return Texture();
    };
    if (bytes.empty()) return refuse("no bytes");
    if (bytes.size() > limits.maxBytes)
        return refuse(std::to_string(bytes.size()) + " bytes; at most " + std::to_string(limits.maxBytes) + " are accepted");
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char kJpeg[] = {0xff, 0xd8, 0xff};
    // The length test comes first so that memcmp never reads past a short input.
    bool png = bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0;
    bool jpeg = bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0;
    if (!png && !jpeg) return refuse("not a PNG or JPEG image");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    auto tooBig = [&](long long w, long long h) {
        return refuse(std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " + std::to_string(limits.maxSide) +
                      " a side are accepted");
    };
    // A PNG's size is read from its header here, so an absurd claim is named as such.
    if (png && bytes.size() >= 24) {
        auto be32 = [&](std::size_t at) {
            // Widened before shifting, so a top byte of 0x80 gives 2147483648 instead of a
            // negative int.
            return (long long)(data[at]) << 24 | (long long)(data[at + 1]) << 16 | (long long)(data[at + 2]) << 8 | data[at + 3];
        };
        long long pw = be32(16), ph = be32(20);
        if (pw > limits.maxSide || ph > limits.maxSide) return tooBig(pw, ph);
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, int(bytes.size()), &w, &h, &n))
        return refuse(std::string("unreadable header (") + stbi_failure_reason() + ")");
    // Covers JPEG as well, and sizes of zero, before the decoder allocates pixels.
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide) return tooBig(w, h);
    int dw = 0, dh = 0;
    // The final 4 forces RGBA output whatever the source holds; n receives the source's own
    // channel count.
    stbi_uc* px = stbi_load_from_memory(data, int(bytes.size()), &dw, &dh, &n, 4);
    if (!px) return refuse(std::string("cannot be decoded (") + stbi_failure_reason() + ")");
    if (dw != w || dh != h) {  // the header and the pixels must agree
        stbi_image_free(px);
        return refuse("its size changed while decoding");
    }
    // The copy lets stb's buffer be freed here. The product is computed as size_t: 2048 x 2048
    // pixels take 16777216 bytes.
    std::vector<std::uint8_t> rgba(px, px + std::size_t(dw) * dh * 4);
    stbi_image_free(px);
    return Texture::FromPixels(dw, dh, std::move(rgba), name);
}

}  // namespace vk
