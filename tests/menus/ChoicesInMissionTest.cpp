// What the menu chose is what the mission plays with: the weapon of "CurrentGun" in hand and
// the body of "SelectChracter" shown; a value naming nothing falls back with an error line.
#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/SavedKeys.h"
#include "platform/anim/Animator.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Reflection.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/store/SaveStore.h"

namespace vk::test {
namespace {

class ChoicesInMissionTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 1;
    }
    WeaponManager* Weapons() { return FindFirst<WeaponManager>(true); }
};

TEST_F(ChoicesInMissionTest, TheStoresChosenWeaponIsInHandAndAnIndexWithNoWeaponKeepsTheDefault) {
    struct Case {
        int currentGun;  // -1: never saved
        int inHand;
        bool error;
    };
    const Case cases[] = {{-1, 2, false}, {2, 2, false}, {3, 3, false}, {7, 7, false}, {8, 2, true}, {0, 2, true}, {-5, 2, true}};
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        if (c.currentGun != -1) SaveStore::SetInt(SavedKeys::CurrentGun, c.currentGun);
        log.Clear();
        ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
        StepFrames(3);
        ASSERT_NE(Weapons(), nullptr);
        EXPECT_EQ(Weapons()->currentWeapon, c.inHand) << "CurrentGun " << c.currentGun;
        ASSERT_NE(Weapons()->current(), nullptr);
        EXPECT_TRUE(Weapons()->current()->entity()->activeSelf());
        EXPECT_EQ(log.Contains("\"CurrentGun\""), c.error) << "CurrentGun " << c.currentGun;
    }
}

TEST_F(ChoicesInMissionTest, TheChosenCharactersBodyIsShownAndAnUnknownIndexShowsTheFirst) {
    struct Case {
        int selected;  // -1: never saved
        int shown;
        bool error;
    };
    const Case cases[] = {{-1, 0, false}, {0, 0, false}, {1, 1, false}, {2, 0, true}, {-3, 0, true}};
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        if (c.selected != -1) SaveStore::SetInt(SavedKeys::SelectChracter, c.selected);
        log.Clear();
        ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
        StepFrames(3);
        GameController* gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        ASSERT_EQ(gc->playerChracters.size(), 2u);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(gc->playerChracters[std::size_t(i)]->activeSelf(), i == c.shown) << "SelectChracter " << c.selected << ", body " << i;
        EXPECT_EQ(log.Contains("\"SelectChracter\""), c.error) << "SelectChracter " << c.selected;
    }
}

// The tie animation ends in the "EnemyHanged" event, sent to the components beside the
// body's Animator: every body a player can pick must have one that takes it, or a balloon tie
// never ends for that player.
TEST_F(ChoicesInMissionTest, EveryPickableBodyReceivesTheTieAnimationsEnd) {
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    StepFrames(1);
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->playerChracters.size(), 2u);
    for (std::size_t i = 0; i < gc->playerChracters.size(); ++i) {
        Entity* body = gc->playerChracters[i].get();
        ASSERT_NE(body, nullptr) << "body " << i;
        auto animators = body->GetComponentsInChildren<Animator>(true);
        ASSERT_FALSE(animators.empty()) << "body " << i << " has no Animator";
        bool receives = false;
        for (const auto& c : animators.front()->entity()->components()) {
            const TypeInfo* t = Reflection::Find(typeid(*c));
            receives |= t && t->FindMethod("EnemyHanged");
        }
        EXPECT_TRUE(receives) << "body " << i << " (" << body->name << "): nothing beside its Animator takes EnemyHanged";
    }
}

}  // namespace
}  // namespace vk::test
