// The second campaign: the day scene with a night look laid over it, and sharper enemies in
// the very same level files.
#include <string>

#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "enemies/ShipEnemy.h"
#include "enemies/WavesManager.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Scene.h"
#include "platform/store/SaveStore.h"

namespace vk::test {
namespace {


// Play adds up the values of all enemies in a level, so a factor applied to each enemy shows
// unchanged in the sum: soldiers of 10 and 20 at 1.4 times give 42 against 30. A level without a
// kind of enemy leaves its sum at 0.
struct Enemies {
    float soldierDamage = 0, crewDamage = 0, crewFireRate = 0;
    Color fog;
    std::string level;
};

class NightCampaign : public WorldTest {
protected:
    void SetUp() override { SaveStore::DeleteAll(); }
    // The fog Play reads is global state that the night scene changes, so it is put back before
    // another test runs.
    void TearDown() override { RenderSettings::Reset(); }
    // The mission number is set before the load because the scene builds its level from it.
    // Without a current level the result stays all zero.
    Enemies Play(const std::string& scene, int mission) {
        Globals::currentLevelNumber = mission;
        EXPECT_NE(world.LoadSceneNow(scene), nullptr);
        StepFrames(2);
        Enemies e;
        GameController* gc = GameController::Instance();
        if (!gc || !gc->currentLevel) return e;
        e.level = gc->currentLevel->entity()->name;
        e.fog = RenderSettings::fogColor;
        for (auto* w : gc->currentLevel->entity()->GetComponentsInChildren<Vornek::WavesManager>(true)) e.soldierDamage += w->soldierDamage;
        for (auto* s : gc->currentLevel->entity()->GetComponentsInChildren<::ShipEnemy>(true)) {
            e.crewDamage += s->damageTopPlayer;
            e.crewFireRate += s->fireRate;
        }
        return e;
    }
};

TEST_F(NightCampaign, TheSameLevelsPlayDarkerWithSharperEnemies) {
    for (int mission : {1, 6}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        const Enemies day = Play("Gameplay1", mission);
        const Enemies night = Play("Gameplay3", mission);
        EXPECT_EQ(Scenes::Active()->name(), "Gameplay3");
        EXPECT_EQ(night.level, day.level) << "the same level file";
        // Brightness is the sum of the three channels: a day fog of 2.1 needs a night fog below
        // 1.05.
        EXPECT_LT(night.fog.r + night.fog.g + night.fog.b, 0.5f * (day.fog.r + day.fog.g + day.fog.b)) << "a night look";
        EXPECT_NEAR(night.soldierDamage, 1.4f * day.soldierDamage, 1e-3f);
        EXPECT_NEAR(night.crewDamage, 1.15f * day.crewDamage, 1e-3f);
        EXPECT_NEAR(night.crewFireRate, 0.9f * day.crewFireRate, 1e-3f);
        // Zero times a factor is still zero, so the ratio checks would pass on a level with no
        // such enemies. These two lines make sure mission 1 has soldiers and mission 6 has crew.
        if (mission == 1) { EXPECT_GT(day.soldierDamage, 0.f); }
        if (mission == 6) { EXPECT_GT(day.crewDamage, 0.f); }
    }
}

}  // namespace
}  // namespace vk::test
