#pragma once
// Light: a directional sun (colour, intensity, shadows) or a point light (colour, intensity,
// range). The brightest enabled directional light lights the scene and casts the shadows;
// up to four point lights nearest the camera add to it. Ambient light is in RenderSettings.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

enum class LightType { Directional, Point };
VORNEK_ENUM(LightType, Directional, Point)

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = {1.f, 0.96f, 0.88f, 1.f};   ///< sRGB.
    float intensity = 1.f;                    ///< Multiplier of `color`.
    float range = 10.f;                       ///< Point lights: scene units to where the light ends.
    bool shadows = true;                      ///< Directional light: casts shadows.
    float shadowStrength = 0.85f;             ///< 0 = no darkening in shadow, 1 = ambient only.

    /// The light the scene is lit by: the brightest enabled directional light, or nullptr.
    static Light* Sun();
};

}  // namespace vk
