#pragma once
// Material: how a mesh renderer's surface looks — base colour, an optional main texture
// (multiplied with the colour), tiling, a little gloss and self-lit emission. Plain data:
// changing a field shows on the next frame, e.g. `r->material.mainTexture = Texture::Load(p)`.
#include "platform/object/Math.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"

namespace vk {

struct Material {
    Color color = Color::white();              ///< Base colour (sRGB); alpha below 1 draws see-through.
    Texture mainTexture;                       ///< Multiplied with `color`; absent = colour only.
    Vec2 mainTextureScale = Vec2::one(); ///< Texture repeats per mesh UV unit.
    Vec2 mainTextureOffset;                 ///< Texture shift in UV units.
    float smoothness = 0.15f;                  ///< 0 matte … 1 glossy highlight.
    Color emissionColor = Color::black();      ///< Light the surface gives off itself (not lit, not fogged away).
};
VORNEK_RECORD(Material, FIELD(color), FIELD(mainTexture), FIELD(mainTextureScale), FIELD(mainTextureOffset),
              FIELD(smoothness), FIELD(emissionColor));

}  // namespace vk
