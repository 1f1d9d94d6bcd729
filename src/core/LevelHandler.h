#pragma once
// LevelHandler: one mission of a gameplay scene — where the player starts, how far the
// camera sees, the result texts, and the kill objective with its waves of enemy groups.
// Inactive until the mission controller picks it by mission number. Ship enemies report
// each kill to the active level; the last one needed completes the mission (or reveals the
// swim objective).
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

class GameController;

class LevelHandler : public vk::Behaviour {
public:
    float CamFar = 50.f;
    int currentWaveIndex = 0;
    vk::Ref<vk::Transform> playerStartPos;
    int levelKilledEnemies = 0;
    int headShotKilled = 0;
    bool isFPSLevel = false;
    vk::Ref<vk::Entity> player;
    vk::Ref<vk::Entity> FPSWeapons;
    std::vector<vk::Ref<vk::Entity>> ObjsToHide;
    std::vector<vk::Ref<vk::Entity>> ObjsToShow;
    std::string levelCompleteDetails;
    std::string levelFailDetails;
    bool isLevelTwo = false;
    bool isKillEnemies = false;
    vk::Ref<vk::Entity> cylinder;
    vk::Ref<vk::Entity> cylinderMsg;
    vk::Ref<GameController> gc;
    int TotalEnemies = 0;
    int killedEnemies = 0;
    std::vector<vk::Ref<vk::Entity>> EnemyWaves;
    std::vector<int> WavesIndex;
    int currentWave = 0;
    int enemyKilledInWave = 0;

    void UpdateEnemyKillCount();
    void generateNextWave();
    void generateSwimKit();
    int getRemainingEnemies() const { return TotalEnemies - killedEnemies; }
    int getCurrentWaveIndex() const { return currentWaveIndex; }
    /// Waits 0.5 s, then shows ObjsToShow (first-person missions).
    vk::Routine ChangeFPSType();

    void OnCreate() override;
    void Start() override;
};
