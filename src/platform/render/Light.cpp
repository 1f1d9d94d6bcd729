// Light: data for the scene pass; Sun() picks the light that casts the shadows.
#include "platform/render/Light.h"

#include "platform/runtime/World.h"

namespace vk {

Light* Light::Sun() {
    Light* best = nullptr;
    for (Light* l : FindAll<Light>()) {
        if (!l->enabled() || l->type != LightType::Directional) continue;
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

VORNEK_REFLECT(Light, FIELD(type), FIELD(color), FIELD(intensity), FIELD(range), FIELD(shadows), FIELD(shadowStrength));

}  // namespace vk
