// RenderEnvironment: copies a scene's designer-set look into RenderSettings while enabled.
#include "platform/render/RenderEnvironment.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/Reflection.h"

namespace vk {

namespace {
// Picks which enabled environment feeds the global RenderSettings and lends it the sun. OnEnable
// puts the object on one shared list, OnDisable takes it off, and Current chooses from that list;
// Apply, run on enabling and after each update, writes only for the chosen one. The sun's earlier
// state is saved before the first change and put back once the object is no longer chosen.
std::vector<RenderEnvironment*>& Enabled() {
    static std::vector<RenderEnvironment*> list;
    return list;
}
std::uint64_t nextOrder = 0;
}  // namespace

RenderEnvironment* RenderEnvironment::Current() {
    RenderEnvironment* best = nullptr;
    for (RenderEnvironment* e : Enabled())
        if (!best || e->priority > best->priority || (e->priority == best->priority && e->enabledOrder_ > best->enabledOrder_))
            best = e;
    return best;
}

void RenderEnvironment::OnEnable() {
    enabledOrder_ = ++nextOrder;
    Enabled().push_back(this);
    Apply();
}

// The order matters: the sun goes back first, so that a successor using the same light does not
// save this one's values as the original, and the object leaves the list before Current runs, or
// it could be chosen again.
void RenderEnvironment::OnDisable() {
    GiveBackSun();
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (RenderEnvironment* next = Current()) next->Apply();
    else RenderSettings::Reset();
}

void RenderEnvironment::GiveBackSun() {
    if (!sunWas_) return;
    // If the reference no longer yields a light, the saved state is simply dropped.
    if (Light* l = sun.get()) {
        l->transform()->SetRotation(sunWas_->rotation);
        l->color = sunWas_->color;
        l->intensity = sunWas_->intensity;
    }
    sunWas_.reset();
}

void RenderEnvironment::Apply() {
    if (Current() != this) {
        GiveBackSun();  // another environment writes now
        return;
    }
    if (Light* l = sun.get()) {
        // Saved once per turn: Apply runs each frame, and a second save would record the values
        // written below instead of the original ones.
        if (!sunWas_) sunWas_ = SunWas{l->transform()->rotation(), l->color, l->intensity};
        l->transform()->SetRotation(Quat::Euler(sunRotation));
        l->color = sunColor;
        l->intensity = sunIntensity;
    }
    Write();
}

// RenderSettings::Reset calls this on a default-built object, so a new setting needs its line here
// to be reset as well.
void RenderEnvironment::Write() const {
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
    RenderSettings::cloudCover = cloudCover;
    RenderSettings::cloudColor = cloudColor;
    RenderSettings::cloudWind = cloudWind;
    RenderSettings::shadowDistance = shadowDistance;
}

VORNEK_REFLECT(RenderEnvironment, FIELD(fog), FIELD(fogMode), FIELD(fogColor), FIELD(fogDensity),
               FIELD(fogStartDistance), FIELD(fogEndDistance), FIELD(ambientSkyColor), FIELD(ambientGroundColor),
               FIELD(ambientIntensity), FIELD(skyColor), FIELD(horizonColor), FIELD(groundColor),
               FIELD(cloudCover), FIELD(cloudColor), FIELD(cloudWind),
               FIELD(shadowDistance), FIELD(priority), FIELD(sun), FIELD(sunRotation), FIELD(sunColor),
               FIELD(sunIntensity));

}  // namespace vk
