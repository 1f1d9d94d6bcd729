/*
 * Advances the material's texture offset by speed times frame time on each update, using fmod to
 * drop whole turns so the float keeps its precision.
 */
#include "platform/render/TextureScroll.h"

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

VORNEK_REFLECT(TextureScroll, FIELD(speed));

void TextureScroll::Update() {
    auto* r = GetComponent<MeshRenderer>();
    if (!r) return;
    Vec2& o = r->material.mainTextureOffset;
    o.x = std::fmod(o.x + speed.x * Time::deltaTime, 1.f);
    o.y = std::fmod(o.y + speed.y * Time::deltaTime, 1.f);
}

}  // namespace vk
