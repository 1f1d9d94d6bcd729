#pragma once
// A small cover-path mission built from tests/player/data/cover_path.json: a controller on
// Cover, three cover points (the first with a left spot only, the second with both spots
// and a jump), the player rig on a navigation plane and a HUD with the side-cover buttons.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/UIController.h"
#include "platform/kit/CameraControl.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/nav/NavAgent.h"
#include "platform/store/SaveStore.h"
#include "player/CoverPoint.h"
#include "player/InputControl.h"

namespace vk::test {

class CoverPathTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 1;
        std::vector<std::string> reports;
        ASSERT_TRUE(world.LoadSceneFile(VORNEK_TESTS_DIR "/player/data/cover_path.json", LoadMode::Single, &reports));
        ASSERT_TRUE(reports.empty()) << reports.front();
        gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        input = gc->inputControl.get();
        ASSERT_NE(input, nullptr);
        agent = input->GetComponent<NavAgent>();
        walker = input->GetComponent<PlayerWalker>();
    }

    /// In cover with the routine ended and no move under way.
    bool Settled() const {
        return (input->playerState == PlayerState::Cover || input->playerState == PlayerState::Shoot) && !input->nextPath &&
               !input->IsRoutineRunning("PlayerPath");
    }
    bool SettleWithin(float seconds) { return StepUntil(seconds, [this] { return Settled(); }); }
    /// Starts the path (the controller does this 1 s into the mission) and waits for cover 0.
    void ReachFirstCover() {
        ASSERT_TRUE(StepUntil(3.f, [this] { return input->playerState != PlayerState::Idle || input->coverPoints.size() == 3; }));
        ASSERT_TRUE(SettleWithin(15.f)) << "the player should settle at cover 0";
        ASSERT_EQ(input->currentPoint, 0);
    }
    bool CoverButtonsShown() const {
        return gc->uiController && gc->uiController->leftCoverButton->activeSelf() && gc->uiController->rightCoverButton->activeSelf();
    }

    GameController* gc = nullptr;
    InputControl* input = nullptr;
    NavAgent* agent = nullptr;
    PlayerWalker* walker = nullptr;
};

}  // namespace vk::test
