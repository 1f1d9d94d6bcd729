#pragma once
// MainMenuController: the menu's cash and gold (shown, and the operations that change them,
// which the weapon store uses), the list of screens it switches among, the sound and music
// volume sliders bound to the sound controller, the information panel and the store and web
// links. Sits on a user-interface object of the menu scene; reached through Instance().
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Animator;
class Slider;
class Text;
}  // namespace vk

class MainMenuController : public vk::Behaviour {
public:
    static inline vk::Ref<MainMenuController> _instance;
    bool unlockAll = false;
    /// 0 exit confirmation, 1 main menu, 2 mission selection, 3 weapon store, 4 loading, 5 more games.
    std::vector<vk::Ref<vk::Entity>> screens;
    int currentIndex = 1;
    int previousIndex = 0;
    vk::Ref<vk::Slider> soundSlider;
    vk::Ref<vk::Slider> musicSlider;
    vk::Ref<vk::Entity> infoPanel;
    vk::Ref<vk::Animator> infoAnim;
    vk::Ref<vk::Text> cashText;
    vk::Ref<vk::Text> goldText;

    /// The cached controller, else the first one in the scene (cached); nullptr when none.
    static MainMenuController* Instance();

    int GetTotalCash() const;
    int GetTotalGold() const;
    /// Adds `cash` (negative to spend) to the total, saves it and shows it. No lower bound:
    /// the store checks the total before it spends.
    void SetTotalCash(int cash);
    void SetTotalGold(int gold);
    /// Shows the saved totals.
    void ShowTotals();
    void UnlockAllLevels();
    void OpenScreen(int index);
    void OnBackButtonClick();
    void OnExitButtonClick();
    void OnMenuButtonClick();
    void OnMissionButtonClick();
    void OnNewGameButtonClick();
    void OnStoreButtonClick();
    void OnLoadLevelAditive(int currentMission);
    void OnMoreGameClick();
    void OnExitYesButtonClick();
    void OnRateUsButtonClick();
    void GameServicesPage();
    void Notifications();
    void HelpCenter();
    void NewsAndUpdates();
    void OnSetingsButtonClick();
    void OnSoundVolumeChange(float value);
    void OnMusicVolumeChange(float value);
    void OpenMenuPanel();
    void CloseMenuPanel();

    void Start() override;

private:
    void SetInfoPanelOpen(bool open);
};
