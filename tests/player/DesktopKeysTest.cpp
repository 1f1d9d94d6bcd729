// The desktop keys stand in for the HUD buttons: each reaches the operation its button calls.
#include <SDL_scancode.h>

#include "CoverPathFixture.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/InputFeed.h"
#include "core/Paused.h"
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

TEST_F(DesktopKeysTest, EscapeTogglesThePausePanelAndLosingTheWindowOnlyPauses) {
    input->entity()->AddComponent<DesktopKeys>();
    ASSERT_TRUE(gc->uiController);
    Entity* panel = Make("PausePanel");
    panel->AddComponent<Vornek::Paused>();
    panel->SetActive(false);
    gc->uiController->pausePanel = panel;
    StepFrames(2);

    enum class Act { Escape, LoseWindow, OtherPopup };
    struct Step { Act act; bool paused; const char* what; };
    const Step steps[] = {
        {Act::Escape, true, "Escape opens the pause panel"},
        {Act::Escape, false, "Escape again resumes"},
        {Act::LoseWindow, true, "a window sent to the background pauses"},
        {Act::LoseWindow, true, "losing it again while paused does not resume"},
        {Act::Escape, false, "Escape resumes after a background pause"},
        {Act::OtherPopup, false, "Escape leaves another pop-up's stopped time alone"},
    };
    for (const Step& s : steps) {
        if (s.act == Act::OtherPopup) Time::timeScale = 0.f;
        if (s.act == Act::LoseWindow) {
            InputFeed::FocusLost();
            StepFrames(1);
            InputFeed::FocusGained();
            StepFrames(1);
        } else {
            Tap(SDL_SCANCODE_ESCAPE);
        }
        EXPECT_EQ(panel->activeSelf(), s.paused) << s.what;
        EXPECT_EQ(Time::timeScale, s.act == Act::OtherPopup ? 0.f : (s.paused ? 0.f : 1.f)) << s.what;
    }
    Time::timeScale = 1.f;
}

}  // namespace
}  // namespace vk::test
