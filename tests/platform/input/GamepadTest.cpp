// Gamepads as the game reads them: a real SDL game controller (SDL's virtual joystick) plugged
// in, moved and unplugged, and the merging of several pads fed directly.
#include <SDL.h>

#include <limits>

#include "WorldFixture.h"
#include "platform/input/Gamepad.h"
#include "platform/input/GamepadDevices.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputSystem.h"

namespace vk::test {
namespace {

// Checks gamepad input at two levels. The virtual pad tests move a device inside SDL and let
// GamepadDevices::Pump carry its events onward, while the merging test hands pad ids, buttons and
// axes straight to InputFeed. Either way the values are read through Gamepad after a frame has
// been stepped, because presses and releases are edges between one frame and the next. The order
// within a frame therefore matters: change the pad, pump, step, then read.
class GamepadTest : public WorldTest {
protected:
    void SetUp() override { InputSystem::Ensure(); }
    // One frame as the window runs it: controller events first, then the frame's input.
    void Frame() {
        // Pumping after the step would leave a change unseen until the following frame, and the
        // checks straight after Frame() would read old values.
        GamepadDevices::Pump();
        StepFrames(1);
    }
};

// Owns one virtual SDL pad for the length of a test. TearDown also runs when an ASSERT in SetUp
// fails, so the two fields start at values that mean there is nothing to close or detach.
class VirtualPadTest : public GamepadTest {
protected:
    // SDL's device index, which detaching needs; -1 while no pad is attached.
    int device = -1;
    SDL_Joystick* joy = nullptr;

    void SetUp() override {
        GamepadTest::SetUp();
        // SDL otherwise drops joystick events while the application has no keyboard focus, and a
        // test run can't count on having it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(GamepadDevices::Start()) << SDL_GetError();
        // Zeroed first, so the fields and callbacks that are not set below stay empty.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joy = SDL_JoystickOpen(device);  // the handle through which the test moves the pad
        ASSERT_NE(joy, nullptr) << SDL_GetError();
        // Lets the arrival of the pad be pumped, so a test body starts with it already connected.
        Frame();
    }
    void TearDown() override {
        // The handle is closed while its device still exists, then the device is detached, and the
        // game's side stops last.
        if (joy) SDL_JoystickClose(joy);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        GamepadDevices::Stop();
    }
    // SDL applies a virtual axis or button value at its next joystick update, so a test sees the
    // change after Frame() and not before.
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joy, a, v); }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
};

TEST_F(VirtualPadTest, SticksTriggersAndButtonsReadUnderOurNames) {
    ASSERT_TRUE(Gamepad::connected()) << "plugging the pad in opens it";
    EXPECT_EQ(Gamepad::name(), "Test Pad");

    struct Row {
        SDL_GameControllerAxis sdl;
        Sint16 raw;
        PadAxis ours;
        float expected;
        const char* what;
    };
    // SDL's vertical axes grow downward and ours upward, hence -32768 on the left stick reads 1.
    // The drift row follows one that left the same axis at full travel, so it also shows the axis
    // coming back to 0; 3000 of 32767 is about 0.09 of the travel.
    const Row rows[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, PadAxis::LeftX, 1.f, "left stick right"},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, PadAxis::LeftY, 1.f, "left stick pushed up reads up"},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, PadAxis::RightX, -1.f, "right stick left"},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, PadAxis::RightY, -1.f, "right stick pulled down"},
        {SDL_CONTROLLER_AXIS_RIGHTY, 3000, PadAxis::RightY, 0.f, "a resting stick's drift is inside the dead zone"},
        // A virtual pad's trigger travels the whole joystick range: -32768 released, 0 half way.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, PadAxis::LeftTrigger, 1.f, "left trigger"},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, PadAxis::RightTrigger, 0.f, "right trigger released"},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, PadAxis::RightTrigger, 0.5f, "right trigger half way"},
    };
    for (const Row& r : rows) {
        Axis(r.sdl, r.raw);
        Frame();
        EXPECT_NEAR(Gamepad::AxisValue(r.ours), r.expected, 0.01f) << r.what;
    }
    // The rows above leave the left stick at full right and full up, which is what these two
    // checks read; a later row that moved it would change them.
    EXPECT_NEAR(Input::RawAxisValue("Vertical"), 1.f, 0.01f) << "the left stick is the movement axes";
    EXPECT_NEAR(Input::RawAxisValue("Horizontal"), 1.f, 0.01f);

    // SDL names the face buttons by letter and ours go by position, so A, the lower one, is South.
    const std::pair<SDL_GameControllerButton, PadButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::South},           {SDL_CONTROLLER_BUTTON_B, PadButton::East},
        {SDL_CONTROLLER_BUTTON_X, PadButton::West},            {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder}, {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    // Three frames for each button: the press edge with held, held without the edge, then the
    // release edge. The button is up again before the next one is tried.
    for (auto [sdl, ours] : buttons) {
        Button(sdl, true);
        Frame();
        EXPECT_TRUE(Gamepad::ButtonPressed(ours) && Gamepad::ButtonHeld(ours)) << int(ours);
        Frame();
        EXPECT_FALSE(Gamepad::ButtonPressed(ours)) << "a press lasts one frame";
        Button(sdl, false);
        Frame();
        EXPECT_TRUE(Gamepad::ButtonReleased(ours) && !Gamepad::ButtonHeld(ours)) << int(ours);
    }
}

TEST_F(VirtualPadTest, UnpluggingReleasesWhatThePadHeldAndPluggingInAgainWorks) {
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    ASSERT_TRUE(Gamepad::ButtonHeld(PadButton::East));

    // Both fields are reset along with the device, so that TearDown does not close or detach the
    // same pad twice, even if an ASSERT further down ends the test early.
    SDL_JoystickClose(joy);
    joy = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    device = -1;
    // No button-up or centred axis was sent, so the release and the zero below come from the
    // removal alone.
    Frame();
    EXPECT_FALSE(Gamepad::connected());
    EXPECT_TRUE(Gamepad::ButtonReleased(PadButton::East)) << "a held crouch ends when the pad goes";
    EXPECT_EQ(Gamepad::AxisValue(PadAxis::LeftX), 0.f) << "nor does the player keep walking";

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Second Pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0);
    joy = SDL_JoystickOpen(device);
    // GamepadDevices has kept running since SetUp; the new pad is found by pumping, without
    // another Start.
    Frame();
    EXPECT_TRUE(Gamepad::connected()) << "a pad plugged in mid-game is taken up";
    EXPECT_EQ(Gamepad::name(), "Second Pad");
}

TEST_F(GamepadTest, TwoPadsMergeAndEdgesFollowTheMergedState) {
    InputFeed::GamepadAdded(1, "one");
    InputFeed::GamepadAdded(2, "two");
    InputFeed::GamepadButton(1, int(PadButton::South), true);
    InputFeed::GamepadAxis(1, int(PadAxis::LeftX), 0.5f);
    // The larger magnitude wins whatever its sign: 0.5 against -0.9 gives about -0.9. Adding the
    // two would give -0.4 and fail the check below.
    InputFeed::GamepadAxis(2, int(PadAxis::LeftX), -0.9f);
    StepFrames(1);
    EXPECT_EQ(Gamepad::count(), 2);
    EXPECT_TRUE(Gamepad::ButtonPressed(PadButton::South));
    EXPECT_LT(Gamepad::AxisValue(PadAxis::LeftX), -0.8f) << "the stronger stick wins";

    // Both changes fall within one frame. The merged state is down before and after it, so there
    // is neither a press nor a release edge, although each pad had one of its own.
    InputFeed::GamepadButton(2, int(PadButton::South), true);
    InputFeed::GamepadButton(1, int(PadButton::South), false);
    StepFrames(1);
    EXPECT_FALSE(Gamepad::ButtonPressed(PadButton::South) || Gamepad::ButtonReleased(PadButton::South))
        << "the button stayed held on the second pad";
    EXPECT_TRUE(Gamepad::ButtonHeld(PadButton::South));

    // At full travel this would beat the -0.9 of pad 2 if the unknown id were accepted.
    InputFeed::GamepadAxis(3, int(PadAxis::LeftX), 1.f);        // a pad never announced
    InputFeed::GamepadButton(1, int(PadButton::Count), true);    // a button beyond the table
    InputFeed::GamepadAxis(1, int(PadAxis::RightX), 7.f);        // beyond the stick's travel
    InputFeed::GamepadAxis(1, int(PadAxis::RightY), std::numeric_limits<float>::quiet_NaN());
    StepFrames(1);
    EXPECT_LT(Gamepad::AxisValue(PadAxis::LeftX), -0.8f) << "an unknown pad changes nothing";
    EXPECT_EQ(Gamepad::AxisValue(PadAxis::RightX), 1.f) << "clamped to the stick's travel";
    EXPECT_EQ(Gamepad::AxisValue(PadAxis::RightY), 0.f) << "a value that is no number reads as rest";

    // Pad 2 was the last one holding South, and also the one whose name was current, so its
    // removal has to change both.
    InputFeed::GamepadRemoved(2);
    StepFrames(1);
    EXPECT_TRUE(Gamepad::ButtonReleased(PadButton::South)) << "the pad holding it went away";
    EXPECT_EQ(Gamepad::name(), "one") << "the name is of the latest pad still connected";
}

}  // namespace
}  // namespace vk::test
