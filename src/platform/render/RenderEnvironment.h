#pragma once
// RenderEnvironment: a scene's sky, ambient light, fog and shadow distance, set by the level
// designer. While enabled it writes its values into RenderSettings every frame (so edits in
// the inspector show at once); the last one updated wins when a scene has several. Disabling
// it (its scene unloading) puts the defaults back, so the next scene does not inherit fog.
#include "platform/object/Component.h"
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
    float shadowDistance = 40.f;

    /// Copies the values into RenderSettings.
    void Apply() const;
    void OnEnable() override { Apply(); }
    void OnAfterUpdate() override { Apply(); }
    void OnDisable() override { RenderSettings::Reset(); }
};

}  // namespace vk
