// GlowSprite: the sprite it shows; the scene pass gathers every enabled one each frame.
#include "platform/render/GlowSprite.h"

#include <cmath>

#include "platform/object/Entity.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

VORNEK_REFLECT(GlowSprite, FIELD(size), FIELD(color), FIELD(flicker));

Billboard GlowSprite::Sprite() const {
    // A hash of the frame and the instance: varies every frame without touching any random stream.
    unsigned h = unsigned(Time::frameCount) * 2654435761u ^ unsigned(GetInstanceID()) * 40503u;
    h ^= h >> 13;
    float jitter = float(h % 1000u) / 999.f * 2.f - 1.f;
    float s = size * (1.f + math::Clamp01(flicker) * 0.5f * jitter);
    return {transform()->position(), std::max(s, 0.f), color, entity()->layer, true};
}

}  // namespace vk
