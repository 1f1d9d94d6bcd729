// Plays Gameplay1 headless as a player who only moves on: next cover at each settled cover
// until the path ends, then checks the complete pop-up, its payout and the saved progress.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/MissionCompleted.h"
#include "core/Paused.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/SavedKeys.h"
#include "platform/runtime/Scene.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"
#include "platform/anim/Animator.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/ThirdPersonBody.h"
#include "player/InputControl.h"

namespace vk::test {
namespace {

// Records the trace events of the world as they come, so a test can check what the game reported,
// and how often, as well as the state it ended in. The list is not cleared by a scene load: counts
// run over the whole test.
class CoverPathMission : public WorldTest {
protected:
    // The tests below leave other level numbers and saved values behind, so both are put back here
    // before a scene is loaded. The sink goes in before the first load as well, so events sent
    // during loading are recorded.
    void SetUp() override {
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 1;
        world.SetTraceSink([this](const std::string& e, const Value& f) { events.push_back({e, f}); });
    }
    // Counts exact name matches; each comparison adds 0 or 1.
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& [name, f] : events) n += name == e;
        return n;
    }
    // Gives the field from the first event of that name, so a repeated event would go unnoticed
    // here; the test therefore checks that Count is 1 as well. Null means no such event was
    // recorded. Read the result at once, since stepping more frames can grow the list it comes
    // from.
    const Value* Field(const std::string& e, const std::string& key) const {
        for (auto& [name, f] : events)
            if (name == e) return f.find(key);
        return nullptr;
    }
    std::vector<std::pair<std::string, Value>> events;
};

TEST_F(CoverPathMission, NextCoverAtEachSettledCoverCompletesMissionOneAndPaysOnce) {
    // The capital P is deliberate: this is the alias, while the scene reports itself as
    // "Gameplay1" when checked after the Next button.
    ASSERT_NE(world.LoadSceneNow("GamePlay1"), nullptr) << "the alias loads the gameplay scene";
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    InputControl* input = gc->inputControl.get();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});

    int covers = 0;
    // One pass per cover. The flag is read straight after NextDestination with no frame between,
    // so the call made at the last cover has to end the mission itself; otherwise the count after
    // the loop would not equal the number of cover points.
    while (!gc->missionEnded()) {
        // Settled takes all three: a cover or shooting state, no path waiting to start and no path
        // routine still running. Moving on before that would make the currentPoint check below
        // meaningless.
        ASSERT_TRUE(StepUntil(20.f, [&] {
            return (input->playerState == PlayerState::Cover || input->playerState == PlayerState::Shoot) && !input->nextPath &&
                   !input->IsRoutineRunning("PlayerPath");
        }))
            << "the player should settle at cover " << input->currentPoint;
        ++covers;
        ASSERT_GE(int(input->coverPoints.size()), 4);
        // Gives the animator a few frames to reach the crouch before its state is read.
        StepFrames(3);
        ASSERT_NE(gc->playerCharacter.get(), nullptr);
        EXPECT_TRUE(gc->playerCharacter->animator->CurrentState(0).Is("Crouch"))
            << "the body crouches behind cover " << covers - 1 << ", plays "
            << gc->playerCharacter->animator->CurrentState(0).name;
        // Covers are counted from 1 and points from 0: at the first stop covers is 1 and
        // currentPoint must be 0.
        EXPECT_EQ(input->currentPoint, covers - 1);
        input->NextDestination();
        // Keeps a mission that never ends from looping for ever: the eleventh cover fails the
        // test.
        ASSERT_LE(covers, 10);
    }
    EXPECT_EQ(covers, int(input->coverPoints.size()));
    // Taken before any further frame, so the 2 s measured below include the twenty frames stepped
    // next.
    const double completedAt = Time::time;
    StepFrames(20);
    EXPECT_TRUE(gc->playerCharacter->animator->CurrentState(3).Is("Victory"))
        << gc->playerCharacter->animator->CurrentState(3).name << " -> "
        << gc->playerCharacter->animator->NextState(3).name << " weight "
        << gc->playerCharacter->animator->GetLayerWeight(3);

    // The HUD goes at once; the pop-up 2 s later (mission 1), freezing time.
    Entity* popup = gc->uiController ? Entity::Find("Canvas/MissionComplete") : nullptr;
    EXPECT_FALSE(gc->HUD->activeSelf());
    // Still within the 2 s wait, so a pop-up found now came too early.
    EXPECT_EQ(popup, nullptr);
    ASSERT_TRUE(StepUntil(5.f, [&] { return Entity::Find("Canvas/MissionComplete") != nullptr; }));
    EXPECT_NEAR(Time::time - completedAt, 2.0, 0.05) << "mission 1 waits 2 s before its pop-up";
    StepFrames(2);
    EXPECT_EQ(Time::timeScale, 0.f);

    // Nothing killed: no cash or gold. A player who runs through is shot at on the way, so the
    // stars are those of the hit points left without a head hit (two at full health).
    EXPECT_EQ(Count("mission_complete"), 1);
    EXPECT_EQ(Count("result"), 1);
    ASSERT_NE(Field("result", "stars"), nullptr);
    EXPECT_EQ(Field("result", "stars")->asNumber(), Vornek::MissionCompleted::StarsFor(gc->fpsPlayer->hitPoints, 0));
    EXPECT_EQ(Field("result", "cash")->asNumber(), 0);
    EXPECT_EQ(Field("result", "gold")->asNumber(), 0);
    // Dollars depend on the number of enemies in the level, not on kills: with nobody shot, a
    // level of 6 would still pay 30.
    EXPECT_EQ(Field("result", "dollars")->asNumber(), gc->currentLevel->TotalEnemies * 5);
    EXPECT_EQ(Field("mission_complete", "mission")->asNumber(), 1);
    EXPECT_EQ(Entity::Find("Canvas/MissionComplete/Panel/Cash")->GetComponent<Text>()->text, "0");

    // The fallback of -1 is no valid result, so a key that was never saved fails here. That
    // matters most for cash and gold, which must be stored even though the payout added nothing to
    // their defaults.
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::LevelsCleared, -1), 1);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::UnlockedMission, -1), 2);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), SavedKeys::TotalCashDefault);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalGold, -1), SavedKeys::TotalGoldDefault);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Dollars, -1), gc->currentLevel->TotalEnemies * 5);

    // A late report changes nothing: no second payout or pop-up.
    gc->OnMissionComplete();
    gc->OnMissionFailed();
    StepFrames(5);
    EXPECT_EQ(Count("result"), 1);
    EXPECT_EQ(Count("mission_failed"), 0);
    EXPECT_EQ(Entity::Find("Canvas/MissionFailed"), nullptr);

    // Next: mission 2 in a fresh gameplay scene.
    ASSERT_TRUE(Press("Canvas/MissionComplete/Panel/Next", "Press"));
    StepFrames(3);
    EXPECT_EQ(Globals::currentLevelNumber, 2);
    EXPECT_EQ(Time::timeScale, 1.f);
    ASSERT_NE(Scenes::Active(), nullptr);
    EXPECT_EQ(Scenes::Active()->name(), "Gameplay1");
    // A second controller would mean the old scene outlived the load.
    EXPECT_EQ(FindAll<GameController>().size(), 1u);
    EXPECT_NE(Entity::Find("Canvas/Tutorial"), nullptr) << "mission 2 shows the tutorial";
}

TEST_F(CoverPathMission, RestartReplaysTheSameMissionInItsOwnSceneAndLeavesOneGameplayWorld) {
    // Mission 11 is the swim (no HUD, so its pause panel is reached directly); 16 is past the
    // point where a build-position rule would switch scenes; Gameplay3 stays Gameplay3.
    struct Case { int mission; const char* scene; };
    for (Case c : {Case{1, "Gameplay1"}, Case{11, "Gameplay1"}, Case{16, "Gameplay1"}, Case{3, "Gameplay3"}}) {
        SCOPED_TRACE(std::string(c.scene) + " mission " + std::to_string(c.mission));
        Globals::currentLevelNumber = c.mission;
        ASSERT_NE(world.LoadSceneNow(c.scene), nullptr);
        StepFrames(2);
        // A Ref rather than a plain pointer, because it turns false once the old controller is
        // destroyed; the wait below depends on that.
        Ref<GameController> before = GameController::Instance();
        ASSERT_TRUE(before);
        ASSERT_TRUE(before->currentLevel);
        // Copied as a string, since the level itself goes away with its scene.
        const std::string levelName = before->currentLevel->entity()->name;
        FindFirst<Vornek::Paused>(true)->RestartButton();
        EXPECT_TRUE(StepUntil(5.f, [&] {
            // The old scene has the same name and a controller of its own, so without the first
            // condition this would hold before the restart had happened.
            return !before && GameController::Instance() && Scenes::Active()->name() == c.scene;
        }));
        StepFrames(2);
        GameController* gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        EXPECT_EQ(Globals::currentLevelNumber, c.mission);
        ASSERT_TRUE(gc->currentLevel);
        EXPECT_EQ(gc->currentLevel->entity()->name, levelName) << "the same level again";
        EXPECT_TRUE(gc->currentLevel->entity()->activeInHierarchy());
        EXPECT_EQ(Scenes::Count(), 1);
        EXPECT_EQ(FindAll<GameController>().size(), 1u);
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

TEST_F(CoverPathMission, NextInTheSecondCampaignGoesOnInItsSceneAndMovesTheMissionList) {
    struct Case { int mission; int next; };
    // An ordinary step, the step past 15, where the first campaign goes home instead, and the wrap
    // from 20 back to 1.
    for (Case c : {Case{3, 4}, Case{15, 16}, Case{20, 1}}) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        Globals::currentLevelNumber = c.mission;
        // Starts the saved mission level with the one played, so the check at the end shows that
        // Next moved both.
        SaveStore::SetInt(SavedKeys::CurrentMission, c.mission);
        ASSERT_NE(world.LoadSceneNow("Gameplay3"), nullptr);
        StepFrames(2);
        Ref<GameController> before = GameController::Instance();
        // Called directly, without winning the mission first: only where Next leads is tested
        // here.
        before->OnNextButton();
        EXPECT_TRUE(StepUntil(5.f, [&] { return !before && GameController::Instance(); }));
        EXPECT_EQ(Scenes::Active()->name(), "Gameplay3");
        EXPECT_EQ(Globals::currentLevelNumber, c.next);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::CurrentMission, 0), c.next);
    }
}

TEST_F(CoverPathMission, TheFreeHealthOfferPaysForAVideoOrClosesWithItsButton) {
    // Each pass loads the scene afresh, because the offer can be taken or closed only once per
    // mission.
    for (bool watch : {true, false}) {
        ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
        StepFrames(2);
        GameController* gc = GameController::Instance();
        // Leaves 45 of 100 hit points: watching must bring back 100, closing must leave 45.
        gc->player->ApplyDamage(55.f);
        ASSERT_TRUE(Press("Canvas/HUD/FreeHealthButton", "Press"));
        StepFrames(1);
        ASSERT_NE(Entity::Find("Canvas/FreeHealthPopup"), nullptr);
        EXPECT_EQ(Time::timeScale, 0.f);
        ASSERT_TRUE(Press(watch ? "Canvas/FreeHealthPopup/Panel/Watch" : "Canvas/FreeHealthPopup/Panel/Close", "Press"));
        // Half a second more than the countdown, so that the pop-up has time to close.
        StepSeconds(watch ? 5.5f : 1.f);  // the video is a 5 s countdown
        EXPECT_EQ(Entity::Find("Canvas/FreeHealthPopup"), nullptr) << (watch ? "watch" : "close");
        EXPECT_EQ(Entity::Find("Canvas/HUD/FreeHealthButton"), nullptr) << "one offer per mission";
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_EQ(gc->player->hitPoints, watch ? 100.f : 45.f);
        // The leading space is part of the text the HUD shows.
        EXPECT_EQ(Entity::Find("Canvas/HUD/Health/Value")->GetComponent<Text>()->text, watch ? " 100" : " 45");
    }
}

}  // namespace
}  // namespace vk::test
