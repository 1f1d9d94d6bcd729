// The desktop keys stand in for the HUD buttons: each reaches the operation its button calls.
#include <SDL_scancode.h>

#include "CoverPathFixture.h"
#include "core/GameSettings.h"
#include "core/UIController.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "core/Paused.h"
#include "player/DesktopKeys.h"

namespace vk::test {
namespace {

// Feeds raw key, pad, wheel and mouse events and checks what the HUD and the player do in answer.
// Some tests run a DesktopKeys component on the player inside the cover mission; one keeps it on
// an inactive object and reads its requests directly. Events take effect in the next frame, so
// each feed is followed by a step. Moves between covers also need time to end before the next
// command. Time scale, mouse capture and settings are global, and tests that change them set them
// back.
class DesktopKeysTest : public CoverPathTest {
protected:
    // Runs a frame after the press and another after the release, so both edges are seen
    // separately. Fed within one frame, they could not be told apart from a key that never stayed
    // down.
    void Tap(int scancode) {
        InputFeed::KeyEvent(scancode, true);
        StepFrames(1);
        InputFeed::KeyEvent(scancode, false);
        StepFrames(1);
    }
};

// One mission is played through in sequence: each key acts on the state the previous one left, so
// the order of the blocks matters.
TEST_F(DesktopKeysTest, KeysPressTheHudButtonsAtACover) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();

    Tap(SDL_SCANCODE_R);
    EXPECT_TRUE(input->reloadPress) << "R reloads";

    // Compared with the state before the key, because the button toggles and the test does not
    // care which posture the player arrived in.
    const bool crouched = walker->crouched();
    Tap(SDL_SCANCODE_C);
    EXPECT_NE(walker->crouched(), crouched) << "C is the crouch button";

    Tap(SDL_SCANCODE_Q);
    EXPECT_EQ(input->currentCover, Cover::Left) << "Q moves to the left spot";
    // Waits until the routine has ended and no move is pending, so that E starts from a player who
    // really stands at the left spot.
    ASSERT_TRUE(SettleWithin(10.f));
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(input->currentCover, Cover::Middle) << "E from the left spot goes back to the middle";
    ASSERT_TRUE(SettleWithin(10.f));

    Tap(SDL_SCANCODE_SPACE);
    // The target cover changes as soon as the key is handled; the walk there is not awaited.
    EXPECT_EQ(input->currentPoint, 1) << "Space is the next-cover button";
}

// What each key, pad button, trigger and wheel turn asks of the HUD, read as the component
// reads it each frame (on an inactive object, so only the test reads).
TEST_F(DesktopKeysTest, EveryInputMapsToItsHudOperation) {
    using A = DesktopKeys::Action;
    using R = DesktopKeys::Request;
    Entity* holder = Make("Keys");
    // Switched off before the component is added, so its own per-frame work does not start and use
    // up requests.
    holder->SetActive(false);
    DesktopKeys* keys = holder->AddComponent<DesktopKeys>();
    // An arbitrary id; what matters is that the events below carry the same one.
    constexpr int kPad = 7;
    InputFeed::GamepadAdded(kPad, "pad");

    // Selects the InputFeed call for a row, and with it which of `code` and `value` is used.
    enum class Feed { KeyDown, KeyUp, PadDown, PadUp, Axis, Wheel, MouseDown, MouseUp };
    struct Row {
        Feed feed;
        int code;       // scancode, PadButton, PadAxis or mouse button
        float value;    // axis travel or wheel notches
        // `zoomed` is what the reader is told about the current zoom; `captured` is applied before
        // the event is fed.
        bool zoomed, captured;
        // Each request pairs an action with true for pressed or false for let go. An empty list
        // means the input must ask for nothing.
        std::vector<R> expected;
        const char* what;
    };
    const int lt = int(PadAxis::LeftTrigger), rt = int(PadAxis::RightTrigger);
    // Rows share one input state, so their order counts. Space, Q, E and others are never
    // released, and the F row still expects nothing: a press counts in its own frame only. The
    // right trigger goes 0.4, 0.9, 1.0, 0.1, giving nothing, press, nothing, release, because a
    // request arises when the pull crosses the threshold and not while it is held.
    const Row rows[] = {
        {Feed::KeyDown, SDL_SCANCODE_R, 0, false, false, {{A::Reload, true}}, "R reloads"},
        {Feed::KeyUp, SDL_SCANCODE_R, 0, false, false, {}, "a tap acts once, not on release"},
        {Feed::KeyDown, SDL_SCANCODE_SPACE, 0, false, false, {{A::NextCover, true}}, "Space: next cover"},
        {Feed::KeyDown, SDL_SCANCODE_Q, 0, false, false, {{A::LeftCover, true}}, "Q: left spot"},
        {Feed::KeyDown, SDL_SCANCODE_E, 0, false, false, {{A::RightCover, true}}, "E: right spot"},
        {Feed::KeyDown, SDL_SCANCODE_C, 0, false, false, {{A::Crouch, true}}, "C pressed: crouch held"},
        {Feed::KeyUp, SDL_SCANCODE_C, 0, false, false, {{A::Crouch, false}}, "C released: crouch let go"},
        {Feed::KeyDown, SDL_SCANCODE_Z, 0, false, false, {{A::Zoom, true}}, "Z zooms"},
        {Feed::KeyDown, SDL_SCANCODE_G, 0, false, false, {{A::Grenade, true}}, "G: grenade held"},
        {Feed::KeyUp, SDL_SCANCODE_G, 0, false, false, {{A::Grenade, false}}, "G let go: thrown"},
        {Feed::KeyDown, SDL_SCANCODE_V, 0, false, false, {{A::View, true}}, "V switches the view"},
        {Feed::KeyDown, SDL_SCANCODE_2, 0, false, false, {{A::NextWeapon, true}}, "2: next weapon"},
        {Feed::KeyDown, SDL_SCANCODE_1, 0, false, false, {{A::PrevWeapon, true}}, "1: previous weapon"},
        {Feed::KeyDown, SDL_SCANCODE_O, 0, false, false, {{A::Door, true}}, "O opens a door"},
        {Feed::KeyDown, SDL_SCANCODE_F, 0, false, false, {}, "F is the player controller's own"},
        {Feed::KeyDown, SDL_SCANCODE_ESCAPE, 0, false, false, {}, "Escape pauses apart from the requests"},
        {Feed::PadDown, int(PadButton::South), 0, false, false, {{A::NextCover, true}}, "pad A: next cover"},
        {Feed::PadDown, int(PadButton::West), 0, false, false, {{A::Reload, true}}, "pad X: reload"},
        {Feed::PadDown, int(PadButton::East), 0, false, false, {{A::Crouch, true}}, "pad B: crouch held"},
        {Feed::PadUp, int(PadButton::East), 0, false, false, {{A::Crouch, false}}, "pad B let go"},
        {Feed::PadDown, int(PadButton::North), 0, false, false, {{A::View, true}}, "pad Y: view"},
        {Feed::PadDown, int(PadButton::LeftShoulder), 0, false, false, {{A::LeftCover, true}}, "LB: left spot"},
        {Feed::PadDown, int(PadButton::RightShoulder), 0, false, false, {{A::RightCover, true}}, "RB: right spot"},
        {Feed::PadDown, int(PadButton::DpadUp), 0, false, false, {{A::Grenade, true}}, "d-pad up: grenade"},
        {Feed::Axis, rt, 0.4f, false, false, {}, "a trigger touched lightly does not fire"},
        {Feed::Axis, rt, 0.9f, false, false, {{A::Fire, true}}, "right trigger pulled: fire held"},
        {Feed::Axis, rt, 1.0f, false, false, {}, "still pulled: no second press"},
        {Feed::Axis, rt, 0.1f, false, false, {{A::Fire, false}}, "right trigger let go: fire released"},
        {Feed::Axis, lt, 0.9f, false, false, {{A::Zoom, true}}, "left trigger zooms"},
        {Feed::Axis, lt, 0.0f, false, false, {}, "zoom is a tap: nothing on release"},
        {Feed::Wheel, 0, 1.f, false, false, {{A::Zoom, true}}, "wheel up zooms in"},
        {Feed::Wheel, 0, 1.f, true, false, {}, "wheel up while zoomed stays zoomed"},
        {Feed::Wheel, 0, -1.f, true, false, {{A::Zoom, true}}, "wheel down zooms out"},
        {Feed::Wheel, 0, -1.f, false, false, {}, "wheel down unzoomed does nothing"},
        {Feed::MouseDown, 1, 0, false, false, {}, "the left button presses the HUD, not the trigger"},
        {Feed::MouseUp, 1, 0, false, false, {}, ""},
        {Feed::MouseDown, 1, 0, false, true, {{A::Fire, true}}, "captured, the left button fires"},
        {Feed::MouseUp, 1, 0, false, true, {{A::Fire, false}}, "and its release stops"},
    };
    for (const Row& r : rows) {
        // Set before the event, because the same left button press means fire when captured and
        // nothing here when not.
        Input::SetMouseCaptured(r.captured);
        switch (r.feed) {
            case Feed::KeyDown: InputFeed::KeyEvent(r.code, true); break;
            case Feed::KeyUp: InputFeed::KeyEvent(r.code, false); break;
            case Feed::PadDown: InputFeed::GamepadButton(kPad, r.code, true); break;
            case Feed::PadUp: InputFeed::GamepadButton(kPad, r.code, false); break;
            case Feed::Axis: InputFeed::GamepadAxis(kPad, r.code, r.value); break;
            case Feed::Wheel: InputFeed::MouseWheel(r.value); break;
            case Feed::MouseDown: InputFeed::MouseButton(r.code, true); break;
            case Feed::MouseUp: InputFeed::MouseButton(r.code, false); break;
        }
        // One event and one frame per row, so the requests read below stem from this row.
        StepFrames(1);
        EXPECT_EQ(keys->ReadRequests(r.zoomed), r.expected) << r.what;
    }
    // Capture is kept globally and would carry over into later tests.
    Input::SetMouseCaptured(false);
}

// Plays the mission with a pad, showing that requests reach the same operations as the keys do,
// including the holds for fire and zoom.
TEST_F(DesktopKeysTest, APadPlaysTheHudAtACover) {
    input->entity()->AddComponent<DesktopKeys>();
    InputFeed::GamepadAdded(1, "pad");
    ReachFirstCover();
    auto tap = [this](PadButton b) {
        InputFeed::GamepadButton(1, int(b), true);
        StepFrames(1);
        InputFeed::GamepadButton(1, int(b), false);
        StepFrames(1);
    };
    tap(PadButton::West);
    EXPECT_TRUE(input->reloadPress) << "X reloads";
    ASSERT_TRUE(SettleWithin(10.f));
    // Leaves the trigger where it was put; unlike `tap`, it needs a second call with 0 to let go.
    auto pull = [this](float travel) {
        InputFeed::GamepadAxis(1, int(PadAxis::RightTrigger), travel);
        StepFrames(1);
    };
    // Conditional, as the player may already be standing. The trigger must return to 0 so that the
    // next pull counts as a new press, and the 30 frames give the player time to stand up.
    if (input->IsCrouch()) {  // as the HUD's fire button does, the first pull stands up from cover
        pull(1.f);
        pull(0.f);
        StepFrames(30);
        ASSERT_FALSE(input->IsCrouch());
    }
    pull(1.f);
    EXPECT_TRUE(input->fireHold) << "the right trigger holds fire";
    InputFeed::GamepadAxis(1, int(PadAxis::RightTrigger), 0.f);
    StepFrames(1);
    EXPECT_FALSE(input->fireHold);
    // Wheel up acts because zoom is off, wheel down because it is then on. The two turns therefore
    // have to come in this order.
    InputFeed::MouseWheel(1.f);
    StepFrames(1);
    EXPECT_TRUE(input->zoomHold) << "the wheel zooms in";
    InputFeed::MouseWheel(-1.f);
    StepFrames(1);
    EXPECT_FALSE(input->zoomHold) << "and out";
    tap(PadButton::South);
    EXPECT_EQ(input->currentPoint, 1) << "A is the next-cover button";
}

// A label follows from what a button calls, not from the name of its object: the binding to the
// controller's OnReloadButtonClick is what earns it the reload key.
TEST_F(DesktopKeysTest, HudButtonsShowTheirKeyAndThePadsButtonWhileOneIsConnected) {
    ASSERT_TRUE(gc->uiController);
    Entity* reload = UI::CreateElement("Reload")->entity();
    Button* button = reload->AddComponent<Button>();
    // The fields are target, operation and argument; the empty last one stands for no argument.
    button->onClick.bindings.push_back({gc->uiController.get(), "OnReloadButtonClick", {}});
    Entity* other = UI::CreateElement("Other")->entity();
    other->AddComponent<Button>();  // calls nothing of the HUD: no label
    input->entity()->AddComponent<DesktopKeys>();
    // The labels are made in the frame after the component is added, by which time both buttons
    // exist.
    StepFrames(1);

    Transform* label = reload->transform()->Find("KeyLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->text, "R");
    EXPECT_EQ(other->transform()->Find("KeyLabel"), nullptr);
    InputFeed::GamepadAdded(3, "pad");
    StepFrames(1);
    // Read through the pointer found earlier: the existing label gets a new text when a pad comes
    // or goes, instead of being replaced.
    EXPECT_EQ(label->GetComponent<Text>()->text, "X") << "a connected pad shows its buttons";
    InputFeed::GamepadRemoved(3);
    StepFrames(1);
    EXPECT_EQ(label->GetComponent<Text>()->text, "R");
}

// Capture needs four things at once: the setting on, time running, the window in focus and the
// component's object active. The test takes them away one at a time and restores each before the
// next.
TEST_F(DesktopKeysTest, TheMouseIsCapturedOnlyWhilePlayingWithTheSetting) {
    input->entity()->AddComponent<DesktopKeys>();
    StepFrames(1);
    EXPECT_FALSE(Input::mouseCaptured()) << "off unless the player asks";
    GameSettings::SetCaptureMouse(true);
    StepFrames(1);
    EXPECT_TRUE(Input::mouseCaptured());
    Time::timeScale = 0.f;  // a pop-up: the player needs the pointer
    StepFrames(1);
    EXPECT_FALSE(Input::mouseCaptured());
    // Time runs again before focus is lost, so the check that follows tests the focus and not the
    // stopped clock.
    Time::timeScale = 1.f;
    InputFeed::FocusLost();
    StepFrames(1);
    EXPECT_FALSE(Input::mouseCaptured()) << "another window has the mouse";
    InputFeed::FocusGained();
    // Losing the window can pause the game, and stopped time alone would keep the pointer free, so
    // the clock is set running before capture is expected back.
    Time::timeScale = 1.f;
    StepFrames(1);
    EXPECT_TRUE(Input::mouseCaptured());
    input->entity()->SetActive(false);
    // Checked without a frame in between: switching the object off must free the pointer at once,
    // as the component gets no further updates in which to do it.
    EXPECT_FALSE(Input::mouseCaptured()) << "leaving the mission lets it go";
    // The setting outlives this object, so it is put back by hand.
    GameSettings::SetCaptureMouse(false);
}

TEST_F(DesktopKeysTest, KeysDoNothingWhileTimeStandsStill) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();
    Time::timeScale = 0.f;
    Tap(SDL_SCANCODE_SPACE);
    // The extra frame with time running shows that the key pressed during the stop was dropped,
    // not saved up for later.
    Time::timeScale = 1.f;
    StepFrames(1);
    EXPECT_EQ(input->currentPoint, 0);
}

// An active MiniGameKeys component is enough to claim the keys, without a real lock puzzle behind
// it.
TEST_F(DesktopKeysTest, KeysDoNothingWhileALockScreenShows) {
    input->entity()->AddComponent<DesktopKeys>();
    ReachFirstCover();
    Entity* lock = Make("PinLockScreen");
    lock->AddComponent<MiniGameKeys>();  // Space belongs to the lock's pick now
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(input->currentPoint, 0);
    // The same key works after the lock closes, which proves that the lock was what held it back
    // before.
    lock->SetActive(false);
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(input->currentPoint, 1) << "the lock closed, Space moves on again";
}

// Escape and Start toggle, while losing the window moves in one direction only: it may pause but
// must not resume.
TEST_F(DesktopKeysTest, EscapeTogglesThePausePanelAndLosingTheWindowOnlyPauses) {
    input->entity()->AddComponent<DesktopKeys>();
    ASSERT_TRUE(gc->uiController);
    Entity* panel = Make("PausePanel");
    panel->AddComponent<Vornek::Paused>();
    // Hidden before it is handed to the controller, so the sequence starts unpaused.
    panel->SetActive(false);
    gc->uiController->pausePanel = panel;
    InputFeed::GamepadAdded(9, "pad");
    StepFrames(2);

    enum class Act { Escape, PadStart, LoseWindow, OtherPopup };
    // `paused` is the state expected after the act, not before it.
    struct Step { Act act; bool paused; const char* what; };
    // Each step starts where the one before ended. The second LoseWindow thus meets a panel
    // already open, where a plain toggle would close it.
    const Step steps[] = {
        {Act::Escape, true, "Escape opens the pause panel"},
        {Act::Escape, false, "Escape again resumes"},
        {Act::LoseWindow, true, "a window sent to the background pauses"},
        {Act::LoseWindow, true, "losing it again while paused does not resume"},
        {Act::Escape, false, "Escape resumes after a background pause"},
        {Act::PadStart, true, "the pad's Start pauses"},
        {Act::PadStart, false, "and resumes"},
        {Act::OtherPopup, false, "Escape leaves another pop-up's stopped time alone"},
    };
    for (const Step& s : steps) {
        // Stands in for a foreign pop-up: time is stopped while the pause panel stays hidden. The
        // act then falls through to the last branch below and presses Escape.
        if (s.act == Act::OtherPopup) Time::timeScale = 0.f;
        if (s.act == Act::LoseWindow) {
            InputFeed::FocusLost();
            StepFrames(1);
            // Focus returns before the checks, so they also show that coming back to the window
            // does not resume the game.
            InputFeed::FocusGained();
            StepFrames(1);
        } else if (s.act == Act::PadStart) {
            InputFeed::GamepadButton(9, int(PadButton::Start), true);
            StepFrames(1);
            InputFeed::GamepadButton(9, int(PadButton::Start), false);
            StepFrames(1);
        } else {
            Tap(SDL_SCANCODE_ESCAPE);
        }
        EXPECT_EQ(panel->activeSelf(), s.paused) << s.what;
        // Panel and clock must agree: 0 while paused, 1 otherwise. The exception is the foreign
        // pop-up, where the panel stays closed and the clock must remain at 0.
        EXPECT_EQ(Time::timeScale, s.act == Act::OtherPopup ? 0.f : (s.paused ? 0.f : 1.f)) << s.what;
    }
    Time::timeScale = 1.f;
}

}  // namespace
}  // namespace vk::test
