// Keys, axes, buttons, mouse and touches as scripts read them frame by frame.
#include <SDL_scancode.h>

#include "AllocationCounter.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// Records, in its Update, what a script sees of one key, one button and one axis.
class InputProbe : public Behaviour {
public:
    struct Seen {
        bool down, held, up;
        bool buttonDown, button, buttonUp;
        float axis, raw;
    };
    // One entry for each Update, so the last entry is what the script saw in the latest stepped
    // frame.
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({Input::KeyPressed(Key::F), Input::KeyHeld(Key::F), Input::KeyReleased(Key::F),
                          Input::ButtonPressed("Left"), Input::ButtonHeld("Left"), Input::ButtonReleased("Left"),
                          Input::AxisValue("Horizontal"), Input::RawAxisValue("Horizontal")});
    }
};

// Gives each test a probe that has been there since before the first frame. Tests feed events,
// step, then read Last(); reading through the probe shows the values a script gets in its Update,
// not those left after the frame.
class InputTest : public UiTest {
protected:
    InputProbe* probe = nullptr;
    void SetUp() override { probe = Make("Probe")->AddComponent<InputProbe>(); }
    // Needs at least one stepped frame, because back() on an empty list is undefined. The
    // reference is to be read at once: the next frame's entry may move the list.
    const InputProbe::Seen& Last() { return probe->frames.back(); }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldLastsUntilRelease) {
    struct Step {
        const char* feed;  // "down", "up", "tap" (down and up before one frame) or ""
        bool down, held, up;
    };
    // The steps run in order on the same key, and each one starts from the state the one before it
    // left. A tap gives both edges in one frame with held false, so a script that looks only at
    // held misses it.
    const Step steps[] = {
        {"", false, false, false},   {"down", true, true, false}, {"", false, true, false},
        {"", false, true, false},    {"up", false, false, true},  {"", false, false, false},
        {"tap", true, false, true},  {"", false, false, false},   {"down", true, true, false},
        {"down", false, true, false},  // a repeated down of a held key is no new press
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "frame " << frame++ << " after " << (*s.feed ? s.feed : "nothing"));
        std::string f = s.feed;
        // For a tap the down goes in before the up; the other way round the key would be left
        // held.
        if (f == "down" || f == "tap") InputFeed::KeyEvent(SDL_SCANCODE_F, true);
        if (f == "up" || f == "tap") InputFeed::KeyEvent(SDL_SCANCODE_F, false);
        StepFrames(1);
        EXPECT_EQ(Last().down, s.down);
        EXPECT_EQ(Last().held, s.held);
        EXPECT_EQ(Last().up, s.up);
    }
}

TEST_F(InputTest, AKeyFedBetweenFramesIsSeenByEveryScriptOfTheNextFrameAlike) {
    InputFeed::KeyEvent(SDL_SCANCODE_F, true);
    EXPECT_FALSE(Input::KeyHeld(Key::F)) << "not before the frame's input begins";
    // Created after the key was fed but before the frame, and it still sees the press: the edge
    // belongs to the frame and is not used up by the first script to read it.
    auto* second = Make("Second")->AddComponent<InputProbe>();
    StepFrames(1);
    EXPECT_TRUE(probe->frames.back().down);
    EXPECT_TRUE(second->frames.back().down);
}

TEST_F(InputTest, KeyAxesRampAtThreeUnitsASecondAndRawAxesJump) {
    // D and A, and the right and left arrows, drive the same axis; the test mixes the two pairs on
    // purpose.
    InputFeed::KeyEvent(SDL_SCANCODE_D, true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Last().raw, 1.f);
    EXPECT_NEAR(Last().axis, 3.f / 60.f, 1e-5);
    StepFrames(9);  // 10 frames of 1/60 s: 10 × 0.05
    EXPECT_NEAR(Last().axis, 0.5f, 1e-4);
    // Another 20 frames at 0.05 would bring 0.5 to 1.5, so this reaches the limit.
    StepFrames(20);
    EXPECT_FLOAT_EQ(Last().axis, 1.f) << "never past 1";

    // Reversing snaps through zero: the first frame of the other key already reads negative.
    InputFeed::KeyEvent(SDL_SCANCODE_D, false);
    InputFeed::KeyEvent(SDL_SCANCODE_LEFT, true);
    // The axis stood at 1. It drops to 0 and takes one step of 0.05 the other way, where a plain
    // ramp would still read 0.95.
    StepFrames(1);
    EXPECT_FLOAT_EQ(Last().raw, -1.f);
    EXPECT_NEAR(Last().axis, -0.05f, 1e-5);

    // Released, it falls back at the same rate; both keys together cancel.
    InputFeed::KeyEvent(SDL_SCANCODE_LEFT, false);
    // One step of 0.05 takes -0.05 back to 0, where it stops.
    StepFrames(1);
    EXPECT_FLOAT_EQ(Last().raw, 0.f);
    EXPECT_NEAR(Last().axis, 0.f, 1e-5);
    InputFeed::KeyEvent(SDL_SCANCODE_A, true);
    InputFeed::KeyEvent(SDL_SCANCODE_RIGHT, true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Last().raw, 0.f);
}

TEST_F(InputTest, NamedButtonsFollowTheirKeysAndVirtualButtons) {
    InputFeed::KeyEvent(SDL_SCANCODE_A, true);
    StepFrames(1);
    EXPECT_TRUE(Last().buttonDown);
    EXPECT_TRUE(Last().button);
    InputFeed::KeyEvent(SDL_SCANCODE_A, false);
    StepFrames(1);
    EXPECT_TRUE(Last().buttonUp);
    EXPECT_FALSE(Last().button);

    // From code outside the frame's input: counts from the next frame, for a whole frame.
    VirtualInput::SetButtonDown("Left");
    EXPECT_FALSE(Input::ButtonHeld("Left"));
    StepFrames(1);
    EXPECT_TRUE(Last().buttonDown);
    // No further call is made, so a virtual button stays held until SetButtonUp, as a real key
    // would.
    StepFrames(1);
    EXPECT_FALSE(Last().buttonDown);
    EXPECT_TRUE(Last().button);
    VirtualInput::SetButtonUp("Left");
    StepFrames(1);
    EXPECT_TRUE(Last().buttonUp);

    Input::MapButton("Reload", {Key::R});
    InputFeed::KeyEvent(SDL_SCANCODE_R, true);
    StepFrames(1);
    EXPECT_TRUE(Input::ButtonPressed("Reload"));
    // An unknown name reads as not held and does not stop the caller.
    EXPECT_FALSE(Input::ButtonHeld("NoSuchButton"));
}

TEST_F(InputTest, TheMouseIsReadFromTheBottomLeftAndClicksUiButtons) {
    auto* canvas = MakeCanvas("C");
    auto* button = Box("B", canvas, {100, 100}, {80, 80})->entity()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The y axis is flipped on the way in: 620 from the top of a 720 high screen is 100 from the
    // bottom, the centre of the button.
    InputFeed::MouseMove(100, 720 - 100);  // SDL's top-left origin
    StepFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 100, 0));
    // SDL counts mouse buttons from 1 and Input from 0, so the left button is 1 here and 0 below.
    InputFeed::MouseButton(1, true);
    StepFrames(1);
    EXPECT_TRUE(Input::MousePressed(0));
    EXPECT_TRUE(button->isPressed());
    // The click is counted on release, with the pointer still over the button.
    InputFeed::MouseButton(1, false);
    StepFrames(1);
    EXPECT_TRUE(Input::MouseReleased(0));
    EXPECT_EQ(clicks, 1);

    // Mouse axes give a tenth of the movement in pixels: 30 to the right reads 3 and 10 up reads
    // 1.
    InputFeed::MouseMove(130, 720 - 110);  // right 30, up 10
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse Y"), 1.f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse X"), 0.f) << "mouse axes are this frame's movement";
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithSmallStableIds) {
    // Touches are fed as fractions of the screen from its top left: 0.25 of 1280 is 320 and 0.5 of
    // 720 is 360. The large device id is replaced by the lowest free small one, here 0.
    InputFeed::Touch(9001, InputFeed::kTouchDown, 0.25f, 0.5f);
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(320, 360));

    InputFeed::Touch(4242, InputFeed::kTouchDown, 0.5f, 0.f);
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(640, 720)) << "top of the screen";

    // From 0.5 to 0.25 of the height, measured from the top, is an upward move of 0.25 × 720 = 180
    // pixels.
    InputFeed::Touch(9001, InputFeed::kTouchMove, 0.25f, 0.25f);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 180));

    InputFeed::Touch(9001, InputFeed::kTouchUp, 0.25f, 0.25f);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "an ended touch is listed for its last frame";
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The new finger takes id 0 but is listed second, after the older finger with id 1, so a list
    // index and a finger id are not interchangeable.
    InputFeed::Touch(77, InputFeed::kTouchDown, 0.1f, 0.1f);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed id is reused";
}

TEST_F(InputTest, LosingFocusReleasesHeldKeys) {
    InputFeed::KeyEvent(SDL_SCANCODE_F, true);
    StepFrames(1);
    // No key-up is fed; the release edge seen below comes from losing focus.
    InputFeed::FocusLost();
    StepFrames(1);
    EXPECT_TRUE(Last().up);
    EXPECT_FALSE(Input::KeyHeld(Key::F));
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Has no InputProbe, whose growing list of frames would itself allocate and spoil the count.
class SteadyInputTest : public UiTest {};

TEST_F(SteadyInputTest, FramesOfSteadyKeyAndMouseInputAllocateNothingOnceWarm) {
    if (!kCountsAllocations) GTEST_SKIP() << "counts allocations with its own operator new, which the sanitizer replaces";
    // A player's hands: a key tapped, the mouse moved and clicked, every frame.
    auto feed = [](int frame) {
        InputFeed::KeyEvent(SDL_SCANCODE_F, frame % 2 == 0);
        InputFeed::MouseMove(100.f + float(frame % 50), 80.f);
        InputFeed::MouseButton(1, frame % 3 == 0);
    };
    // The warm-up lets buffers reach their working size. Its 120 frames cover the whole mouse path
    // of 50 positions twice, and the key and button patterns many times.
    for (int i = 0; i < 120; ++i) {
        feed(i);
        StepFrames(1);
    }
    const std::size_t before = AllocationsSoFar();
    // Counting on from 120 continues the same pattern. The total over 600 frames must be exactly
    // zero, so even one rare allocation fails the test.
    for (int i = 120; i < 720; ++i) {
        feed(i);
        StepFrames(1);
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
}

}  // namespace
}  // namespace vk::test
