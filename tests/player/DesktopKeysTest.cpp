// The desktop keys stand in for the HUD buttons: each reaches the operation its button calls.
#include <SDL_scancode.h>

#include "CoverPathFixture.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/InputFeed.h"
#include "player/DesktopKeys.h"

namespace vk::test {
namespace {

class DesktopKeysTest : public CoverPathTest {
protected:
    void Tap(int scancode) {
        InputFeed::KeyEvent(scancode, true);
        StepFrames(1);
        InputFeed::KeyEvent(scancode, false);
        StepFrames(1);
    }
};

TEST_F(DesktopKeysTest, KeysPressTheHudButtonsAtACover) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();

    Tap(SDL_SCANCODE_R);
    EXPECT_TRUE(input->reloadPress) << "R reloads";

    const bool crouched = walker->crouched();
    Tap(SDL_SCANCODE_C);
    EXPECT_NE(walker->crouched(), crouched) << "C is the crouch button";

    Tap(SDL_SCANCODE_Q);
    EXPECT_EQ(input->currentCover, Cover::Left) << "Q moves to the left spot";
    ASSERT_TRUE(SettleWithin(10.f));
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(input->currentCover, Cover::Middle) << "E from the left spot goes back to the middle";
    ASSERT_TRUE(SettleWithin(10.f));

    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(input->currentPoint, 1) << "Space is the next-cover button";
}

TEST_F(DesktopKeysTest, KeysDoNothingWhileTimeStandsStill) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();
    Time::timeScale = 0.f;
    Tap(SDL_SCANCODE_SPACE);
    Time::timeScale = 1.f;
    StepFrames(1);
    EXPECT_EQ(input->currentPoint, 0);
}

TEST_F(DesktopKeysTest, KeysDoNothingWhileALockScreenShows) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();
    Entity* lock = Make("PinLockScreen");
    lock->AddComponent<MiniGameKeys>();  // Space belongs to the lock's pick now
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(input->currentPoint, 0);
    lock->SetActive(false);
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(input->currentPoint, 1) << "the lock closed, Space moves on again";
}

}  // namespace
}  // namespace vk::test
