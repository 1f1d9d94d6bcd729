/*
 * Drives the player along a chain of three cover points by calling the control methods directly,
 * then checks where the moves end. ReachFirstCover brings the player to the start position in most
 * of the tests. After that a call begins an action, simulated time is stepped, and the state is
 * read once the player has settled again. Checks placed straight after a call, with no step
 * between, pin down what the call changes at once. The tests look at the position along the path,
 * the side of the cover, and the crouch and hold flags that decide whether a press acts.
 */
#include <algorithm>

#include "core/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "player/CoverPathFixture.h"

namespace vk::test {
namespace {

TEST_F(CoverPathTest, CoverPointsJoinInPriorityOrderAndThePathRunsThroughEachStateToCover) {
    std::vector<PlayerState> seen;
    auto record = [&] {
        // A state is noted only when it differs from the last one, so the list holds the order of
        // transitions and not one entry per frame.
        if (seen.empty() || seen.back() != input->playerState) seen.push_back(input->playerState);
        // The point count is demanded along with Settled(), because the checks below index the
        // list up to 2.
        return Settled() && input->coverPoints.size() == 3;
    };
    ASSERT_TRUE(StepUntil(15.f, record));
    ASSERT_EQ(input->coverPoints.size(), 3u);
    EXPECT_EQ(input->coverPoints[0]->entity()->name, "Cover0");
    EXPECT_EQ(input->coverPoints[2]->entity()->name, "Cover2");
    // The slide-in ends in Cover and the routine with it (Cover's own step runs only when
    // something restarts the routine there).
    std::vector<PlayerState> want{PlayerState::Idle, PlayerState::Run, PlayerState::Slide, PlayerState::Cover};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(input->currentCover, Cover::Middle);
    EXPECT_TRUE(CoverButtonsShown());
    EXPECT_TRUE(input->IsCrouch()) << "sliding into cover crouches the player";
    EXPECT_FALSE(agent->enabled()) << "in cover the body is left to physics";
    // The stop is checked to within 1.2 units, since physics holds the body here and an exact
    // position cannot be expected.
    EXPECT_LT(Vec3::Distance(input->transform()->position(), input->coverPoints[0]->transform()->position()), 1.2f);
}

TEST_F(CoverPathTest, EachMoveRunsAtItsOwnSpeed) {
    ReachFirstCover();
    // Left spot of cover 0, back to the middle, then the next point; then both sides of cover 1.
    struct Move { const char* name; void (*press)(InputControl&); float speed; Cover cover; };
    // The order of the rows matters, as each move starts where the one before it ended. The same
    // RightDestination call leads from Left to Middle in the second row and from Middle to Right
    // in the fourth.
    const Move moves[] = {
        {"left", [](InputControl& c) { c.LeftDestination(); }, 10.f, Cover::Left},
        {"back to middle", [](InputControl& c) { c.RightDestination(); }, 20.f, Cover::Middle},
        {"next point", [](InputControl& c) { c.NextDestination(); }, 5.f, Cover::Middle},
        {"right", [](InputControl& c) { c.RightDestination(); }, 20.f, Cover::Right},
    };
    for (const Move& m : moves) {
        m.press(*input);
        // The agent is disabled in cover, so its switching on marks the start of this move.
        // Reading the speed or waiting to settle before that could pick up the state left by the
        // previous move.
        ASSERT_TRUE(StepUntil(3.f, [&] { return agent->enabled(); })) << m.name;
        EXPECT_FLOAT_EQ(agent->speed, m.speed) << m.name;
        ASSERT_TRUE(SettleWithin(15.f)) << m.name;
        EXPECT_EQ(input->currentCover, m.cover) << m.name;
    }
    // Of the four moves one changes the point, from 0 to 1; side moves leave the index alone.
    EXPECT_EQ(input->currentPoint, 1);
}

TEST_F(CoverPathTest, SideCoverRules) {
    ReachFirstCover();
    // Cover 0 has no right spot: the right button does nothing from the middle.
    input->RightDestination();
    // Two frames give a wrongly accepted press time to start a move, which would then show in
    // Settled() or currentCover.
    StepFrames(2);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(input->currentCover, Cover::Middle);
    // From the left spot the left button does nothing, and the right button leads to the middle.
    input->LeftDestination();
    ASSERT_TRUE(SettleWithin(10.f));
    ASSERT_EQ(input->currentCover, Cover::Left);
    input->LeftDestination();
    StepFrames(2);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(input->currentCover, Cover::Left);
    input->RightDestination();
    ASSERT_TRUE(SettleWithin(10.f));
    EXPECT_EQ(input->currentCover, Cover::Middle);
    // A side spot marked unavailable is ignored.
    input->coverPoints[0]->leftCover.isAvailable = false;
    // The player is in the middle of cover 0, where this same press led to the left spot earlier,
    // so the cleared flag is the one difference.
    input->LeftDestination();
    StepFrames(2);
    EXPECT_EQ(input->currentCover, Cover::Middle);
    EXPECT_TRUE(Settled());
}

TEST_F(CoverPathTest, ASecondNextPressDuringTheMoveIsIgnored) {
    ReachFirstCover();
    input->NextDestination();
    StepFrames(5);
    input->NextDestination();
    input->LeftDestination();
    // The index advances at the press and not on arrival: it reads 1 while the move still runs.
    // Had the second press counted, it would read 2.
    EXPECT_EQ(input->currentPoint, 1);
    ASSERT_TRUE(SettleWithin(15.f));
    EXPECT_EQ(input->currentPoint, 1);
    EXPECT_EQ(input->currentCover, Cover::Middle);
}

TEST_F(CoverPathTest, CrouchedFireAndGrenadeStandUpFirstAndZoomDoesNothing) {
    ReachFirstCover();
    ASSERT_TRUE(input->IsCrouch());
    input->ZoomWeapon();
    EXPECT_FALSE(input->zoomHold) << "zoom does nothing while crouched";
    // While crouched, a press is spent on standing up and leaves its own hold flag false; it must
    // be repeated once the player stands.
    input->SelectGrenade(true);
    EXPECT_FALSE(input->grenadeHold) << "the first press only stands the player up";
    EXPECT_TRUE(input->crouchHold);
    input->Fire(true);  // still crouched this frame: restarts the stand-up
    EXPECT_FALSE(input->fireHold);
    StepSeconds(0.15f);
    EXPECT_TRUE(input->crouchHold) << "the stand-up holds crouch for 0.2 s";
    // 0.15 s lies inside the 0.2 s hold, and 0.15 + 0.1 = 0.25 s lies past it. Both presses came
    // in the same frame, so the restart did not lengthen the wait.
    StepSeconds(0.1f);
    EXPECT_FALSE(input->crouchHold);
    EXPECT_FALSE(input->IsCrouch()) << "one crouch press stood the player up";
    input->Fire(true);
    EXPECT_TRUE(input->fireHold);
    input->ZoomWeapon();
    EXPECT_TRUE(input->zoomHold);
}

TEST_F(CoverPathTest, LeavingAJumpSpotPlaysTheJumpAfterPointThreeSecondsAndRunsPointSixLater) {
    ReachFirstCover();
    input->NextDestination();
    ASSERT_TRUE(SettleWithin(15.f));
    ASSERT_EQ(input->currentPoint, 1);
    // Stand up first so the leave starts at once.
    input->Fire(true);
    // 0.4 s outlasts the 0.2 s crouch hold. A player still crouched would add the stand-up to the
    // time measured below.
    StepSeconds(0.4f);
    ASSERT_FALSE(input->IsCrouch());
    ASSERT_TRUE(input->coverPoints[1]->mainCover.isJump);
    input->NextDestination();
    EXPECT_TRUE(input->isJump);
    // No frame is stepped between the press and this reading, so the measured time begins at the
    // press itself.
    float start = Time::time;
    ASSERT_TRUE(StepUntil(3.f, [&] { return input->playerState == PlayerState::Run; }));
    float runAfter = Time::time - start;
    EXPECT_NEAR(runAfter, 0.9f, 0.05f) << "0.3 s to the jump sound, 0.6 s more to the run";
}

TEST_F(CoverPathTest, NextAtTheLastPointCompletesTheMissionWithoutTheNextSound) {
    ReachFirstCover();
    // Two presses lead from point 0 to 1 and 2, the last index of the three points.
    for (int p = 1; p < 3; ++p) {
        input->NextDestination();
        ASSERT_TRUE(SettleWithin(15.f)) << "cover " << p;
    }
    ASSERT_EQ(input->currentPoint, 2);
    EXPECT_FALSE(gc->missionEnded());
    auto* sfx = Vornek::SoundController::Instance()->soundSource.get();
    StepSeconds(2.f);  // earlier sounds are over
    ASSERT_FALSE(sfx->isPlaying());
    input->NextDestination();
    StepFrames(1);
    EXPECT_FALSE(sfx->isPlaying()) << "the last point plays no \"next\" sound";
    // The index moves one past the last point, so from here on it is no valid index into
    // coverPoints.
    EXPECT_EQ(input->currentPoint, 3);
    EXPECT_TRUE(gc->missionEnded());
    EXPECT_NE(input->playerState, PlayerState::Next) << "no move starts after the last point";
}

}  // namespace
}  // namespace vk::test
