#pragma once
// UIController: the heads-up display of a gameplay scene. Forwards the HUD's buttons to the
// player controller, shows the kill counter and the weapon icon, opens the pause panel, and
// shows the mission-complete and mission-failed pop-ups (paying the mission's dollars and
// recording progress). Registers itself with the mission controller when created.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Sprite.h"

namespace vk {
class Image;
class Text;
}  // namespace vk

class UIController : public vk::Behaviour {
public:
    vk::Ref<vk::Text> levelCompleteText;
    vk::Ref<vk::Text> levelFailText;
    vk::Ref<vk::Entity> missionCompletePopup;
    vk::Ref<vk::Entity> missionFailPopup;
    vk::Ref<vk::Entity> hangBtn;
    vk::Ref<vk::Entity> totalEnemiesUI;
    vk::Ref<vk::Text> totalEnemies;
    vk::Ref<vk::Text> killedEnemies;
    vk::Ref<vk::Entity> tutorial;
    vk::Ref<vk::Image> iconImage;
    std::vector<vk::Sprite> weaponIcons;
    int weaponIndex = 0;
    vk::Ref<vk::Entity> pausePanel;
    vk::Ref<vk::Entity> leftCoverButton;
    vk::Ref<vk::Entity> rightCoverButton;
    vk::Ref<vk::Entity> Door;

    void OnCreate() override;
    void Start() override;

    void SkipTutorial();
    void ChangeWeaponIcon(int index);
    void OnCoverButtonClick(bool isTrue);
    void OnNextCoverButtonClick();
    void OnFireButtonClick(bool isTrue);
    void OnReloadButtonClick();
    void OnZoomButtonClick();
    void OnNextWeaponButtonClick(bool isTrue);
    void OnPrevWeaponButtonClick(bool isTrue);
    void OnGameTypeButtonClick();
    void OnLeftCoverButtonClick();
    void OnRightCoverButtonClick();
    void OnGrenadeButtonClick(bool hold);
    void OnPauseButtonClick();
    void OnMissionComplete(const std::string& missionDetailes);
    void OnMissionFailed(const std::string& missionDetails);
    void ShowTotalEnemies();
    void UpdateEnemiesCounter(int killed, int total);
    int GetTotalCash() const;
    /// Adds `cash` to "TotalCash" (one commit, stopping at the int range).
    void SetTotalCash(int cash);
    int GetTotalGold() const;
    /// Adds `gold` to "TotalGold" (one commit, stopping at the int range).
    void SetTotalGold(int gold);
    void SetCoverButton(bool isActive);
    void ShowHangButton();
    void HideHangButton();
    void OpenDoor();
};
