#pragma once
// NoCahPanel: the main menu's "not enough cash" panel. Its back button hides it; a
// "MainMenuCash" reward is passed on to the menu (`mainMenuObj`'s addRewardAfterWatchingAd,
// the menu's dollar reward). Sits on the panel.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Button;
class Entity;
}  // namespace vk

class NoCahPanel : public vk::Behaviour {
public:
    vk::Ref<vk::Button> backBtn;
    vk::Ref<vk::Button> watchVideoBtn;
    vk::Ref<vk::Entity> noCashEffect;
    /// The menu controller; answers to addRewardAfterWatchingAd.
    vk::Ref<vk::Behaviour> mainMenuObj;

    void BackButtonPress();
    void DisableEffect();
    void RewardCallback(int value, const std::string& rewardType);

    void OnEnable() override;

private:
    vk::Ref<vk::Button> listenedTo_;  // the back button our listener is on
};
