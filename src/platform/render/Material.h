#pragma once
// Material: how a mesh renderer's surface looks — base colour, an optional main texture
// (multiplied with the colour), tiling, a little gloss, self-lit emission and, for the sea,
// moving waves. Plain data: changing a field shows on the next frame, e.g.
// `r->material.mainTexture = Texture::Load(p)`.
//
// In scene files a material may start from one of the shared materials of
// assets/materials.json by name — {"name": "concrete"} — and the fields given beside the name
// change that copy ({"name": "metal", "color": [0.5, 0.6, 0.7, 1]} tints it). The name is
// applied first wherever it stands in the object; an unknown name is a content error.
#include <string>

#include "platform/object/Math.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"

namespace vk {

struct Material {
    std::string name;                          ///< Shared material it started from ("" = none).
    Color color = Color::white();              ///< Base colour (sRGB); alpha below 1 draws see-through.
    Texture mainTexture;                       ///< Multiplied with `color`; absent = colour only.
    Vec2 mainTextureScale = Vec2::one(); ///< Texture repeats per mesh UV unit.
    Vec2 mainTextureOffset;                 ///< Texture shift in UV units.
    /// Above 0: the texture repeats every `tileSize` scene units over the surface, whatever the
    /// object's scale (box-projected along each face's main axis in the object's own frame, so
    /// a 30 m wall and a 1 m crate show the same grain and the pattern moves with the object);
    /// `mainTextureScale` then multiplies the repeats. 0: the mesh's own UVs.
    float tileSize = 0.f;
    float smoothness = 0.15f;                  ///< 0 matte … 1 glossy highlight.
    Color emissionColor = Color::black();      ///< Light the surface gives off itself (not lit, not fogged away).
    /// Above 0: moving wave ripples shade the surface (a sea); 1 = a choppy sea.
    float waves = 0.f;
};
VORNEK_RECORD(Material, FIELD(name), FIELD(color), FIELD(mainTexture), FIELD(mainTextureScale),
              FIELD(mainTextureOffset), FIELD(tileSize), FIELD(smoothness), FIELD(emissionColor), FIELD(waves));

/// Reads "name" first (the shared material), then the other fields over it.
template <>
struct FieldTraits<Material> {
    static const char* Name() { return "Material"; }
    static bool Read(const Value& v, Material& out, LoadContext& ctx);
    static Value Write(const Material& m) { return detail::WriteRecord(VkRecordInfo(static_cast<Material*>(nullptr)), &m); }
    static void Remap(Material&, const RefRemap&) {}
};

/// A field naming a shared material ("camouflage"); scene files give the name as a string and
/// an unknown one is a content error. Empty = none.
struct MaterialName {
    std::string name;
    bool empty() const { return name.empty(); }
};
template <>
struct FieldTraits<MaterialName> {
    static const char* Name() { return "material name"; }
    static bool Read(const Value& v, MaterialName& out, LoadContext& ctx);
    static Value Write(const MaterialName& m) { return Value(m.name); }
    static void Remap(MaterialName&, const RefRemap&) {}
};

namespace Materials {
/// The shared material `name` of the current assets folder's materials.json; false when
/// there is none. Problems in the file are logged once ("RENDER: materials.json ...").
bool Find(const std::string& name, Material& out);
/// Every shared material's name, sorted (for messages and tools).
std::vector<std::string> Names();
}  // namespace Materials

}  // namespace vk
