// RenderEnvironment: copies a scene's designer-set look into RenderSettings while enabled.
#include "platform/render/RenderEnvironment.h"

#include "platform/runtime/Reflection.h"

namespace vk {

void RenderEnvironment::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::skyColor = skyColor;
    RenderSettings::horizonColor = horizonColor;
    RenderSettings::groundColor = groundColor;
    RenderSettings::shadowDistance = shadowDistance;
}

VORNEK_REFLECT(RenderEnvironment, FIELD(fog), FIELD(fogMode), FIELD(fogColor), FIELD(fogDensity),
               FIELD(fogStartDistance), FIELD(fogEndDistance), FIELD(ambientSkyColor), FIELD(ambientGroundColor),
               FIELD(ambientIntensity), FIELD(skyColor), FIELD(horizonColor), FIELD(groundColor),
               FIELD(shadowDistance));

}  // namespace vk
