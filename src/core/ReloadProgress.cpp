#include "core/ReloadProgress.h"

#include "platform/kit/Weapon.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(ReloadProgress, FIELD(panel), FIELD(bar), METHOD(FillBar));

void ReloadProgress::Start() {
    if (panel && !weapon_) panel->SetActive(false);
}

void ReloadProgress::OnDisable() {
    if (panel) panel->SetActive(false);
}

void ReloadProgress::Follow(vk::Weapon& weapon) {
    if (!weapon.isReloading()) return;  // the routine sees the end of a followed reload itself
    weapon_ = &weapon;
    RestartRoutine("FillBar", FillBar());
}

vk::Routine ReloadProgress::FillBar() {
    if (panel) panel->SetActive(true);
    // A weapon put away ends its reload (isReloading turns false), as does its removal.
    while (weapon_ && weapon_->isReloading() && weapon_->isActiveAndEnabled()) {
        if (bar) bar->fillFraction = weapon_->ReloadProgress();
        co_await vk::NextFrame();
    }
    if (bar) bar->fillFraction = 1.f;
    if (panel) panel->SetActive(false);
}
