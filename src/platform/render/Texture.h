#pragma once
// Texture: an image for materials and UI, decoded from PNG or JPEG. A Texture is a cheap
// shared handle; copies refer to the same image. Loading by asset path is cached, so every
// material that names "textures/x.png" shares one image. Headless runs check and size the
// file but never decode or upload it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Reflection.h"

namespace vk {

class Texture {
public:
    /// An absent texture (tests false); a material without one draws in its colour alone.
    Texture() = default;

    /// Loads "textures/x.png" (PNG or JPEG) from the game's assets folder. The path must be
    /// relative and stay inside the folder. Absent, with a "RENDER:" log line, when the file
    /// is missing or not an image.
    static Texture Load(const std::string& assetPath);
    /// Loads an image file named by code (tools, tests, the data folder).
    static Texture LoadFile(const std::filesystem::path& file);
    /// Decodes PNG or JPEG bytes that came from outside (a download): at most 16 MiB of input
    /// and 4096 pixels a side, else absent with a log line. `name` is for messages.
    static Texture FromEncoded(const void* bytes, std::size_t size, const std::string& name);
    /// Raw 8-bit RGBA pixels, top row first; `rgba.size()` must be width × height × 4.
    static Texture FromPixels(int width, int height, std::vector<std::uint8_t> rgba, const std::string& name = {});

    explicit operator bool() const { return data_ != nullptr; }
    /// Pixels; 0 for an absent texture.
    int width() const;
    int height() const;
    /// The asset path it was loaded from, or the name given.
    const std::string& name() const;

    friend bool operator==(const Texture& a, const Texture& b) { return a.data_ == b.data_; }

    /// Engine side of a texture (see RenderInternal.h); opaque to game code.
    struct Data;
    const std::shared_ptr<Data>& data() const { return data_; }

private:
    explicit Texture(std::shared_ptr<Data> d) : data_(std::move(d)) {}
    std::shared_ptr<Data> data_;
};

/// Scene files name a texture by asset path ("textures/enemy_b.png") or null.
template <>
struct FieldTraits<Texture> {
    static const char* Name() { return "Texture"; }
    static bool Read(const Value& v, Texture& out, LoadContext& ctx);
    static Value Write(const Texture& t);
    static void Remap(Texture&, const RefRemap&) {}
};

}  // namespace vk
