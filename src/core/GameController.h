#pragma once
// GameController: the mission controller of a gameplay scene. Picks the level of the chosen
// mission, places the player rig at its start, starts the music and, a second later, the
// cover path; every mode of play reports the mission complete or failed here (once: later
// reports are ignored); it owns the scene changes after a mission and the health refill
// paid by a rewarded video. The scene's scripts register their parts in its fields.
#include <optional>
#include <string>
#include <vector>

#include "core/MissionCompleted.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "player/PlayerTypes.h"
#include "services/AdsManager.h"

namespace vk {
class Camera;
class FPSPlayer;
class Text;
class ThirdPersonBody;
}  // namespace vk
class CameraHandler;
class InputControl;
class LevelHandler;
class UIController;
class UI_Aim;

class GameController : public vk::Behaviour {
public:
    static inline vk::Ref<GameController> _instance;
    std::vector<vk::Ref<vk::Entity>> playerChracters;
    vk::Ref<vk::Entity> HUD;
    vk::Ref<vk::Text> guiTextComponent;
    std::vector<vk::Ref<vk::Entity>> ObjsToHide;
    vk::Ref<vk::Camera> PlayerCamera;
    vk::Ref<vk::Entity> FPSMAIN;
    vk::Ref<vk::Transform> playerHead;
    vk::Ref<InputControl> inputControl;
    vk::Ref<vk::FPSPlayer> fpsPlayer;
    vk::Ref<vk::ThirdPersonBody> playerCharacter;
    vk::Ref<CameraHandler> cameraHandler;
    vk::Ref<vk::Entity> mainCamera;
    GameType gameType = GameType::TPS;
    PathType pathType = PathType::Free;
    WeaponType weaponType = WeaponType::M1911;
    vk::Ref<LevelHandler> currentLevel;
    vk::Ref<UI_Aim> uiAim;
    std::vector<vk::Ref<LevelHandler>> levels;
    int level = 1;
    vk::Ref<UIController> uiController;
    vk::Ref<vk::Entity> loadingScreen;
    vk::Ref<vk::FPSPlayer> player;
    vk::Ref<vk::Entity> FreeHealthPopup;
    vk::Ref<vk::Entity> freeHealthBtn;
    /// What the mission paid, set (and saved) the moment it completed; the pop-up shows it.
    std::optional<Vornek::MissionPayout> missionPayout;

    /// The stored controller, or the first active one in the scene (nullptr when none).
    static GameController* Instance();
    /// Seconds from the complete report to the pop-up: 8 for missions 5, 6, 13, 14, 15, else 2.
    static float MissionCompleteWait(int mission);
    /// The mission after `mission`: 15 and above wrap to 1.
    static int NextMission(int mission);
    std::string PlayedScene() const;

    void SetCamFOV();
    int GetSelcetedCharacterIndex() const;
    void OnGameStart();
    void UpdateUI(int killedEnemies, int totalEnemies);
    void OnMissionComplete();
    vk::Routine MissionComplete();
    void OnMissionFailed();
    /// Replays the mission in the scene it is played in.
    void RestartLevel();
    void OnHomeButton();
    void OnNextButton();
    /// Reloads the played scene at the same mission (see RestartLevel).
    void OnLoadLevelAditive();
    /// The night campaign's scene and length: its next button goes on to 20, then 1.
    static constexpr const char* kSecondCampaign = "Gameplay3";
    static constexpr int kSecondCampaignMissions = 20;
    void OnNextCover();
    void ShowFreeHealthPopup();
    void TakeFreeHealth();
    void AdsManager_Instance_OnRewardedVideoCallBack(RewardVideoResults result, RewardType rewardType, int valueOfReward);
    void HideFreeHealthPopup();
    void UnlockPurchaseGuns();
    /// A mission-complete or mission-failed report has been acted on.
    bool missionEnded() const { return missionEnded_; }

    void OnCreate() override;
    void Start() override;

private:
    void ChangeScene(void (AdsManager::*placement)(), const std::string& scene);
    bool missionEnded_ = false;
};
