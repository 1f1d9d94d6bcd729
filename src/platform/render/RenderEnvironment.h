#pragma once
// RenderEnvironment: a scene's sky and clouds, ambient light, fog and shadow distance, set by the
// level designer. While enabled it writes its values into RenderSettings every frame (so edits in
// the inspector show at once). Of several enabled ones the highest `priority` writes (the
// latest enabled among equals): a level's own look (priority 1, inside the level file) wins
// over its scene's while the level is active. It may also set the scene's sun (`sun`), and
// gives the sun back as it found it when it stops writing. When the last one is disabled
// (its scene unloading) the defaults come back, so the next scene does not inherit fog.
#include "platform/object/Component.h"
#include <cstdint>
#include <optional>

#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace vk {

class RenderEnvironment : public Behaviour {
public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = {0.66f, 0.74f, 0.82f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    Color ambientSkyColor = {0.46f, 0.53f, 0.64f, 1.f};
    Color ambientGroundColor = {0.30f, 0.27f, 0.24f, 1.f};
    float ambientIntensity = 1.f;
    Color skyColor = {0.30f, 0.50f, 0.80f, 1.f};
    Color horizonColor = {0.74f, 0.82f, 0.90f, 1.f};
    Color groundColor = {0.38f, 0.36f, 0.33f, 1.f};
    float cloudCover = 0.45f;
    Color cloudColor = {0.97f, 0.97f, 0.98f, 1.f};
    Vec2 cloudWind = {0.012f, 0.004f};
    float shadowDistance = 40.f;
    /// Among enabled environments the highest writes.
    int priority = 0;
    /// With `sun` set, the direction, colour and strength of that light while this one writes.
    Ref<Light> sun;
    Vec3 sunRotation{50.f, -30.f, 0.f};
    Color sunColor = {1.f, 0.96f, 0.88f, 1.f};
    float sunIntensity = 1.f;

    /// Copies the values into RenderSettings (and the sun), if this is the one that writes.
    void Apply();
    void OnEnable() override;
    void OnAfterUpdate() override { Apply(); }
    void OnDisable() override;
    /// The enabled environment that writes, or null.
    static RenderEnvironment* Current();
    /// Copies the sky, ambient, fog and shadow values into RenderSettings (no priority, no sun).
    void Write() const;

private:
    void GiveBackSun();
    struct SunWas {
        Quat rotation;
        Color color;
        float intensity = 1.f;
    };
    std::optional<SunWas> sunWas_;
    std::uint64_t enabledOrder_ = 0;
};

}  // namespace vk
