/*
 * Checks when pointer, mouse and stick input may turn the view through a full-screen aim area. The
 * area takes the drags and the look component reads them from it, so an angle can change a frame
 * after the input did. Touch is fed straight to the UI, while mouse and gamepad go in as device
 * events. Each test compares the yaw with a reading taken just before, because it accumulates
 * across the steps.
 */
#include "WorldFixture.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"

namespace vk::test {
namespace {

class AimAreaTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Entity* cam = Make("Camera");
        cam->SetActive(false);
        look = cam->AddComponent<SmoothMouseLook>();
        look->OnUI = true;
        cam->SetActive(true);
        Entity* canvas = Make("Canvas");
        canvas->UseTransform<UiRect>();
        canvas->AddComponent<Canvas>();
        UiRect* area = UI::CreateElement("AimArea", canvas->transform());
        area->anchorMin = {0, 0};
        // Anchors at opposite corners with no added size stretch the area over the whole canvas,
        // so the pointer positions used here fall on it.
        area->anchorMax = {1, 1};
        area->boxSize = {0, 0};
        area->entity()->AddComponent<Image>()->color = {1, 1, 1, 0};
        aim = area->entity()->AddComponent<UI_Aim>();
        // These frames let the aim area find the look component by itself; nothing here assigns
        // PlayerAim.
        StepFrames(2);
    }
    // x carries over between calls, so a new drag goes on from the last position without a jump.
    // The height stays at 300, which keeps the movement purely sideways.
    void DragBy(float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            x += dx;
            UI::PointerMove(0, {x, 300.f});
            StepFrames(1);
        }
    }
    SmoothMouseLook* look = nullptr;
    UI_Aim* aim = nullptr;
    float x = 600.f;
};

TEST_F(AimAreaTest, TheViewTurnsOnlyWhileAFingerDragsAndNotWhileTimeStandsStill) {
    ASSERT_EQ(aim->PlayerAim.get(), look);
    UI::PointerDown(0, {x, 300.f});
    StepFrames(1);
    DragBy(20.f, 3);
    StepFrames(1);  // the look may read the aim area's data a frame late, by update order
    EXPECT_TRUE(aim->canMouseLook);
    // Three frames of 20 pixels give 2 each, times the sensitivity 4: 24 degrees in all.
    EXPECT_NEAR(look->rotationX, 3 * 2.f * 4.f, 0.01f) << "a tenth of each frame's pixels times the sensitivity";
    float before = look->rotationX;
    StepFrames(3);  // the finger rests: the stored event reads no movement
    EXPECT_FLOAT_EQ(look->rotationX, before);
    Time::timeScale = 0.f;
    DragBy(20.f, 3);
    EXPECT_FLOAT_EQ(look->rotationX, before) << "paused: no turning however the finger drags";
    // Repeats the last position while time still stands, so the event held when time resumes
    // carries no movement. Otherwise the last 20 pixels of the paused drag could turn the view
    // then.
    UI::PointerMove(0, {x, 300.f});
    StepFrames(2);
    Time::timeScale = 1.f;
    StepFrames(2);
    EXPECT_FLOAT_EQ(look->rotationX, before);
    UI::PointerUp(0, {x, 300.f});
    StepFrames(2);
    EXPECT_FALSE(aim->canMouseLook);
    EXPECT_FALSE(look->canMouseLook);
    float after = look->rotationX;
    // The finger is already up, so these 100 pixels are plain pointer movement.
    UI::PointerMove(0, {x + 100.f, 300.f});
    StepFrames(2);
    EXPECT_FLOAT_EQ(look->rotationX, after) << "a pointer moving without a drag does not turn the view";
}

TEST_F(AimAreaTest, TheDesktopTurnsTheViewWithTheRightButtonACapturedMouseOrTheRightStick) {
    enum class Held { None, RightButton, Captured, Stick };
    struct Row {
        Held how;
        float mousePixels;  // moved right each frame
        bool turns;
        const char* what;
    };
    // The stick row moves the mouse by 0 pixels, so a turn there can come from the stick alone.
    const Row rows[] = {
        {Held::None, 20.f, false, "a mouse moving without a button only points"},
        {Held::RightButton, 20.f, true, "the right button held turns the view without a drag"},
        {Held::Captured, 20.f, true, "a captured mouse turns it with no button at all"},
        {Held::Stick, 0.f, true, "the right stick turns it"},
    };
    InputFeed::GamepadAdded(1, "pad");
    for (const Row& r : rows) {
        if (r.how == Held::RightButton) InputFeed::MouseButton(3, true);
        Input::SetMouseCaptured(r.how == Held::Captured);
        if (r.how == Held::Stick) InputFeed::GamepadAxis(1, int(PadAxis::RightX), 1.f);
        // The held input gets a frame to take effect before the baseline is read, so the
        // comparison covers the five frames below.
        StepFrames(1);
        const float before = look->rotationX;
        for (int i = 0; i < 5; ++i) {
            x += r.mousePixels;
            InputFeed::MouseMove(x, 300.f);
            StepFrames(1);
        }
        if (r.turns) EXPECT_GT(look->rotationX, before + 1.f) << r.what;
        else EXPECT_FLOAT_EQ(look->rotationX, before) << r.what;
        // Releases all three inputs whichever the row used, since anything still held would turn
        // the view in the next row.
        InputFeed::MouseButton(3, false);
        InputFeed::GamepadAxis(1, int(PadAxis::RightX), 0.f);
        Input::SetMouseCaptured(false);
        // The releases need to reach the look component before the resting angle is taken.
        StepFrames(2);
        const float rest = look->rotationX;
        StepFrames(3);
        EXPECT_FLOAT_EQ(look->rotationX, rest) << "let go, the view stays: " << r.what;
    }
}

TEST_F(AimAreaTest, ACapturedMouseDoesNotPressWhatLiesUnderItsHiddenPointer) {
    Input::SetMouseCaptured(true);
    InputFeed::MouseButton(1, true);
    StepFrames(1);
    // On a pressed aim area these 50 pixels would count as a drag and set canMouseLook.
    InputFeed::MouseMove(x + 50.f, 300.f);
    StepFrames(1);
    EXPECT_FALSE(aim->canMouseLook) << "the left button fires instead of dragging the aim area";
    InputFeed::MouseButton(1, false);
    // Capture is set through a static call, so it is undone here and does not stay on for later
    // tests.
    Input::SetMouseCaptured(false);
    StepFrames(1);
}

}  // namespace
}  // namespace vk::test
