/*
 * Reads the saved weapon on each enable and passes it to ActiveGun, which store code can also call
 * with another index; both end in the Equip routine.
 */
#include "menus/MenuPlayer.h"

#include "core/SavedKeys.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/Reflection.h"
#include "platform/store/SaveStore.h"

VORNEK_REFLECT(MenuPlayer,
    FIELD(anim), FIELD(gunIndex), FIELD(playerGuns), FIELD(equipTime), METHOD(ActiveGun),
    METHOD(RPGReloadAnimEvent), METHOD(RPGFireAnimEvent));

void MenuPlayer::Start() {
    if (!anim) anim = GetComponent<vk::Animator>();
}

void MenuPlayer::OnEnable() {
    gunIndex = vk::SaveStore::GetInt(SavedKeys::CurrentGun, SavedKeys::CurrentGunDefault);
    ActiveGun(gunIndex);
}

void MenuPlayer::ActiveGun(int index) {
    gunIndex = index;
    // Restarting drops a wait still in progress, so quick choices cannot end with two models
    // shown.
    RestartRoutine("Equip", Equip());
}

vk::Routine MenuPlayer::Equip() {
    for (auto& gun : playerGuns)
        if (gun && gun->activeSelf()) gun->SetActive(false);
    if (anim) {
        anim->SetFloat("Blend", float(gunIndex));
        anim->SetTrigger("Equip");
    }
    co_await vk::Seconds(equipTime);
    // An index outside the list, or an empty entry, leaves the hands empty.
    if (gunIndex >= 0 && gunIndex < int(playerGuns.size()) && playerGuns[std::size_t(gunIndex)])
        playerGuns[std::size_t(gunIndex)]->SetActive(true);
}
