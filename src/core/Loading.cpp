#include "core/Loading.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vornek {

// Scene bindings reach the two loads by distinct names (one operation name, one argument kind).
VORNEK_REFLECT(Loading,
    FIELD(loadingText), FIELD(loadingBar), FIELD(isLoading),
    ::vk::MakeMethod("Level", static_cast<void (Loading::*)(int)>(&Loading::Level)),
    ::vk::MakeMethod("LevelByName", static_cast<void (Loading::*)(const std::string&)>(&Loading::Level)));

std::string Loading::ProgressText(float progress) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld", std::lround(double(progress) * 100.0));
    return std::string(buf) + " %";
}

void Loading::Level(int index) {
    isLoading = true;
    async = vk::Scenes::LoadAsync(index);
}

void Loading::Level(const std::string& levelName) {
    isLoading = true;
    async = vk::Scenes::LoadAsync(levelName);
}

// The bar is a fill bar whatever the scene made it (scene files cannot name an image's type).
void Loading::OnCreate() {
    if (loadingBar) loadingBar->type = vk::Image::Type::Filled;
}

void Loading::Update() {
    if (!loadingText || !isLoading) return;
    float p = async ? async->progress : 0.f;
    loadingText->text = ProgressText(p);
    if (loadingBar) loadingBar->fillFraction = p;
}

}  // namespace Vornek
