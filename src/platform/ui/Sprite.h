#pragma once
// Sprite: the picture an Image shows — a texture, or a part of one, with a pivot and a
// pixel density. Scene files name it by texture path ("textures/ui/fire.png"); code makes
// one from a downloaded texture. A cheap value; copies share the texture.
#include <string>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Rect.h"

namespace vk {

class Sprite {
public:
    /// No picture (tests false).
    Sprite() = default;
    /// The whole texture, pivot at its centre, 100 pixels per unit.
    explicit Sprite(Texture texture);
    /// A part of `texture` (`rectPixels` from its bottom-left), with `pivot` as a fraction of
    /// the part and `pixelsPerUnit` texture pixels per canvas unit at reference density.
    static Sprite Create(Texture texture, Rect rectPixels, Vec2 pivot, float pixelsPerUnit = 100.f);
    /// Loads "textures/x.png" as a whole-texture sprite; absent (with a log line) if it cannot.
    static Sprite Load(const std::string& assetPath);

    explicit operator bool() const { return bool(texture_); }
    const Texture& texture() const { return texture_; }
    /// Texture pixels covered (bottom-left origin).
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& name() const { return texture_.name(); }

    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.texture_ == b.texture_ && a.rect_ == b.rect_;
    }

private:
    Texture texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.f;
};

/// Scene files give a sprite as a texture path or null.
template <>
struct FieldTraits<Sprite> {
    static const char* Name() { return "Sprite"; }
    static bool Read(const Value& v, Sprite& out, LoadContext& ctx);
    static Value Write(const Sprite& s);
    static void Remap(Sprite&, const RefRemap&) {}
};

}  // namespace vk
