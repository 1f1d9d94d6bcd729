/*
 * Hides the panel on a back press and forwards one kind of reward to the menu. OnEnable hooks the
 * button, and a press switches off the whole entity, so showing the panel again means enabling
 * that entity.
 */
#include "minigames/NoCahPanel.h"

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"

VORNEK_REFLECT(NoCahPanel, FIELD(backBtn), FIELD(watchVideoBtn), FIELD(noCashEffect), FIELD(mainMenuObj),
               METHOD(BackButtonPress), METHOD(DisableEffect));

void NoCahPanel::OnEnable() {
    // One listener for the panel's life, however often it is shown.
    if (!backBtn || listenedTo_.get() == backBtn.get()) return;
    listenedTo_ = backBtn;
    backBtn->onClick.AddListener([this] { BackButtonPress(); });
}

void NoCahPanel::BackButtonPress() { entity()->SetActive(false); }

void NoCahPanel::DisableEffect() {
    if (noCashEffect) noCashEffect->SetActive(false);
}

void NoCahPanel::RewardCallback(int /*value*/, const std::string& rewardType) {
    if (rewardType != "MainMenuCash" || !mainMenuObj) return;
    std::string why;
    // The menu method is called by name with a default argument, so the value received here is not
    // passed on. A failed call is logged with its reason.
    if (!vk::Reflection::Call(mainMenuObj.get(), "addRewardAfterWatchingAd", vk::Arg(), &why))
        vk::Log::Error("MINIGAME: no-cash panel " + vk::UiObjectPath(entity()) +
                       ": the menu did not take the reward (" + why + "); set mainMenuObj to the menu controller");
}
