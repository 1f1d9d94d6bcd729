#pragma once
// RenderSettings: the look of the world around the objects — sky gradient and clouds,
// ambient light, fog and shadow distance. Global values, read by the renderer every frame; a scene sets
// them through a RenderEnvironment component, code may set them directly.
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

enum class FogMode { Linear, Exponential, ExponentialSquared };
VORNEK_ENUM(FogMode, Linear, Exponential, ExponentialSquared)

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor = {0.66f, 0.74f, 0.82f, 1.f};
    /// Exponential modes: density per scene unit.
    static inline float fogDensity = 0.01f;
    /// Linear mode: fog begins / is complete at these distances from the camera.
    static inline float fogStartDistance = 0.f;
    static inline float fogEndDistance = 300.f;

    /// Hemisphere ambient: upward faces get the sky colour, downward ones the ground colour.
    static inline Color ambientSkyColor = {0.46f, 0.53f, 0.64f, 1.f};
    static inline Color ambientGroundColor = {0.30f, 0.27f, 0.24f, 1.f};
    static inline float ambientIntensity = 1.f;

    /// Sky drawn behind everything by cameras that clear to the sky.
    static inline Color skyColor = {0.30f, 0.50f, 0.80f, 1.f};      ///< Straight up.
    static inline Color horizonColor = {0.74f, 0.82f, 0.90f, 1.f};  ///< At the horizon.
    static inline Color groundColor = {0.38f, 0.36f, 0.33f, 1.f};   ///< Below the horizon.

    /// A drifting cloud layer in that sky: share of it covered (0 = clear sky, 1 = overcast),
    /// the clouds' colour in full light, and the wind (layer units a second along x and z).
    static inline float cloudCover = 0.45f;
    static inline Color cloudColor = {0.97f, 0.97f, 0.98f, 1.f};
    static inline Vec2 cloudWind = {0.012f, 0.004f};

    /// Shadows are cast within this many scene units of the camera.
    static inline float shadowDistance = 40.f;

    /// Back to the values above.
    static void Reset();
};

}  // namespace vk
