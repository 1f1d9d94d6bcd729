// Sprites over textures, and how scene files name them.
#include "platform/ui/Sprite.h"

namespace vk {

// Builds sprites over a whole texture or a part of one, and reads and writes them in scene data
// through the texture's own traits.
Sprite::Sprite(Texture texture) : texture_(std::move(texture)) {
    rect_ = Rect(0, 0, float(texture_.width()), float(texture_.height()));
}

Sprite Sprite::Create(Texture texture, Rect rectPixels, Vec2 pivot, float pixelsPerUnit) {
    Sprite s(std::move(texture));
    s.rect_ = rectPixels;
    s.pivot_ = pivot;
    // Zero, negative or NaN density becomes 100.
    s.pixelsPerUnit_ = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
    return s;
}

Sprite Sprite::Load(const std::string& assetPath) {
    Texture t = Texture::Load(assetPath);
    return t ? Sprite(std::move(t)) : Sprite();
}

bool FieldTraits<Sprite>::Read(const Value& v, Sprite& out, LoadContext& ctx) {
    // Reset first, so a failed read leaves no old picture behind.
    out = Sprite();
    Texture t;
    if (!FieldTraits<Texture>::Read(v, t, ctx)) return false;
    // An absent texture still counts as a successful read and gives an empty sprite.
    if (t) out = Sprite(std::move(t));
    return true;
}

Value FieldTraits<Sprite>::Write(const Sprite& s) { return FieldTraits<Texture>::Write(s.texture()); }

}  // namespace vk
