// On-screen controls feeding the named axes: joystick, touch pad, tilt, and the
// compatibility switch that lets the mouse work them.
#include <SDL_scancode.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/input/Joystick.h"
#include "platform/input/TiltInput.h"
#include "platform/input/TouchPad.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// Drives on-screen controls with simulated pointers and checks both what the control reports and
// what reaches the named axes in Input. SetUp builds a canvas with a joystick, and the touch pad
// and tilt tests add their own control beside it. A pointer or sensor change is followed by
// StepFrames before the axes are read, except where hiding the joystick must take effect at once.
// Keys and the accelerometer come in through InputFeed, so the tests also cover how those sources
// combine with the controls.
class OnScreenControlsTest : public UiTest {
protected:
    void SetUp() override {
        canvas = MakeCanvas("Controls");
        // A 200 × 200 joystick centred at (200, 200): the handle travels 100 units by default.
        auto* rt = Box("Joystick", canvas, {200, 200}, {200, 200});
        handle = Box("Handle", rt, {100, 100}, {60, 60});
        // Anchored to the middle of the joystick, so the handle's anchorOffset is its displacement
        // from rest and (0, 0) means centred.
        handle->anchorMin = handle->anchorMax = {0.5f, 0.5f};
        handle->anchorOffset = {0, 0};
        joystick = rt->entity()->AddComponent<Joystick>();
        joystick->handle = handle;
    }
    UiRect* canvas = nullptr;
    UiRect* handle = nullptr;
    Joystick* joystick = nullptr;
};

TEST_F(OnScreenControlsTest, TheJoystickFeedsHorizontalAndVerticalFromTheFingersOffset) {
    // 50 units from the centre over a travel of 100 gives 0.5.
    UI::PointerDown(0, {250, 200});  // half the range to the right
    StepFrames(1);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.5f) << "virtual axes are not smoothed";
    EXPECT_FLOAT_EQ(Input::RawAxisValue("Vertical"), 0.f);
    EXPECT_EQ(handle->anchorOffset, Vec2(50, 0));

    UI::PointerMove(0, {200, 500});  // far above: held at the edge of the range
    StepFrames(1);
    EXPECT_NEAR(joystick->Vertical(), 1.f, 1e-6);
    EXPECT_NEAR(Input::AxisValue("Vertical"), 1.f, 1e-6);
    EXPECT_NEAR(Input::AxisValue("Horizontal"), 0.f, 1e-6);
    EXPECT_NEAR(handle->anchorOffset.y, 100.f, 1e-4);

    // The offset (-300, 300) is about 424 long and is shortened to length 1 with its direction
    // kept, so each part is 0.707 in size. Limiting the axes separately would give -1 and 1.
    UI::PointerMove(0, {200 - 300, 200 + 300});  // diagonal, beyond the range
    StepFrames(1);
    EXPECT_NEAR(joystick->Direction().length(), 1.f, 1e-5);
    EXPECT_NEAR(joystick->Horizontal(), -std::sqrt(0.5f), 1e-5);

    // Let go outside the joystick's box; the release still reaches the control that took the
    // press.
    UI::PointerUp(0, {-100, 500});
    StepFrames(1);
    EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(Input::AxisValue("Vertical"), 0.f);
    EXPECT_EQ(handle->anchorOffset, Vec2(0, 0));
}

TEST_F(OnScreenControlsTest, TheStrongerOfKeysAndJoystickWins) {
    UI::PointerDown(0, {230, 200});  // 0.3 to the right
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.3f);
    // -1 beats 0.3 by magnitude, where a sum would read -0.7. The raw axis is used because a
    // smoothed key is at just 0.05 after its first frame.
    InputFeed::KeyEvent(SDL_SCANCODE_A, true);  // full left on the keyboard
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::RawAxisValue("Horizontal"), -1.f);
}

TEST_F(OnScreenControlsTest, ASecondFingerDoesNotTakeTheStickFromTheFirst) {
    UI::PointerDown(0, {250, 200});
    // This finger also lands inside the joystick. Had it taken over, Vertical would read -1 after
    // its move and Horizontal 0.
    UI::PointerDown(1, {200, 150});
    UI::PointerMove(1, {200, 100});
    StepFrames(1);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(joystick->Vertical(), 0.f);
    UI::PointerUp(1, {200, 100});
    StepFrames(1);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f) << "the other finger's release leaves it held";
}

TEST_F(OnScreenControlsTest, HidingTheJoystickRecentresIt) {
    UI::PointerDown(0, {250, 250});
    StepFrames(1);
    // The finger is still down and no frame is stepped before the checks, so hiding itself has to
    // clear the axes.
    joystick->entity()->SetActive(false);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Vertical"), 0.f);
}

TEST_F(OnScreenControlsTest, WithCompatibilityOffTheMouseNoLongerWorksTheControls) {
    struct Case {
        bool compatibility;
        int pointer;
        float expected;
    };
    // With compatibility off the mouse pointer is ignored, while finger 0 at the same spot still
    // works.
    const Case cases[] = {{true, kMousePointerId, 0.5f}, {false, kMousePointerId, 0.f}, {false, 0, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compatibility " << c.compatibility << " pointer " << c.pointer);
        VirtualInput::SetCompatibility(c.compatibility);
        UI::PointerDown(c.pointer, {250, 200});
        StepFrames(1);
        EXPECT_FLOAT_EQ(joystick->Horizontal(), c.expected);
        // Returns the stick to rest, so a value left by one case cannot pass for the result of the
        // next.
        UI::PointerUp(c.pointer, {250, 200});
        StepFrames(1);
    }
}

TEST_F(OnScreenControlsTest, ARelativeTouchPadGivesThisFramesSwipeOnly) {
    auto* pad = Box("Pad", canvas, {900, 360}, {600, 600})->entity()->AddComponent<TouchPad>();
    pad->xSensitivity = 0.1f;
    // The pad covers x from 600 to 1200, clear of the joystick, which stays at rest and adds
    // nothing to the shared axis.
    UI::PointerDown(0, {900, 360});
    UI::PointerMove(0, {930, 350});
    StepFrames(1);
    // 30 units at a sensitivity of 0.1 is 3; a swipe is not limited to 1 as the joystick is.
    EXPECT_FLOAT_EQ(pad->Horizontal(), 3.f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 3.f);
    EXPECT_FLOAT_EQ(pad->Vertical(), -1.f);
    StepFrames(1);  // the finger rests
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0.f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.f);
}

TEST_F(OnScreenControlsTest, AnAbsoluteTouchPadHoldsTheOffsetFromThePress) {
    auto* pad = Box("Pad", canvas, {900, 360}, {600, 600})->entity()->AddComponent<TouchPad>();
    pad->controlStyle = TouchPad::ControlStyle::Absolute;
    pad->xSensitivity = pad->ySensitivity = 1.f;
    UI::PointerDown(0, {900, 360});
    // 150 of the 300 units from the centre to the side gives 0.5. It is still there after three
    // frames without movement, unlike the relative style.
    UI::PointerMove(0, {1050, 360});  // half of the half-width
    StepFrames(3);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.5f);
    UI::PointerUp(0, {1050, 360});
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.f);
}

TEST_F(OnScreenControlsTest, TiltFeedsItsAxisFromTheAccelerometerOrTheArrowKeys) {
    auto* tilt = Make("Tilt")->AddComponent<TiltInput>();
    // An axis name of its own keeps the arrow keys' effect on Horizontal out of these readings.
    tilt->axisName = "Steer";
    StepFrames(1);
    EXPECT_NEAR(Input::AxisValue("Steer"), 0.f, 1e-6) << "upright reads centred";

    // Desktop: the right arrow leans the simulated phone up to 60 degrees at 180 per second.
    InputFeed::KeyEvent(SDL_SCANCODE_RIGHT, true);
    // 30 frames are half a second, enough for 90 degrees at that rate, so the lean has stopped at
    // its limit of 60.
    StepFrames(30);
    EXPECT_NEAR(Input::AxisValue("Steer"), 1.f, 1e-5) << "60 degrees is past the full 50";
    InputFeed::KeyEvent(SDL_SCANCODE_RIGHT, false);
    // Gives the simulated phone time to come upright again before the sensor takes over.
    StepFrames(30);

    // A real accelerometer replaces the keys: 25 degrees to the left is half left.
    float a = -25.f * math::DegToRad;
    // Gravity as an upright phone feels it is (0, -1, 0); this is that vector turned by 25
    // degrees. Over the full 50 degrees it gives -0.5.
    InputFeed::Acceleration(std::sin(a), -std::cos(a), 0.f);
    StepFrames(1);
    EXPECT_NEAR(tilt->value(), -0.5f, 1e-4);
    EXPECT_NEAR(Input::AxisValue("Steer"), -0.5f, 1e-4);
}

}  // namespace
}  // namespace vk::test
