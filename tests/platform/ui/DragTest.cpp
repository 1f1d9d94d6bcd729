// Drags: when they begin, what they report, and what a stored event reads later.
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// A probe covering the whole screen logs each pointer event it receives, and the tests compare the
// order of kinds and the movement they carry. Pointer calls queue input and StepFrames delivers
// it, so where the steps stand decides which moves are merged into one drag.
class DragTest : public UiTest {
protected:
    void SetUp() override {
        canvas = MakeCanvas("C");
        area = Box("AimArea", canvas, {640, 360}, {1280, 720})->entity()->AddComponent<PointerProbe>();
    }
    UiRect* canvas = nullptr;
    PointerProbe* area = nullptr;
};

TEST_F(DragTest, DragDeltasArriveInScreenPixelsWhateverTheCanvasScale) {
    // A canvas at half the screen's pixels per unit: deltas must still be pixels.
    auto* scaler = canvas->entity()->AddComponent<CanvasScale>();
    scaler->designResolution = {2560, 1440};
    // At scale 0.5 the probe needs 2560x1440 units, centred at (1280, 720), to go on covering the
    // screen.
    area->GetComponent<UiRect>()->boxSize = {2560, 1440};
    area->GetComponent<UiRect>()->anchorOffset = {1280, 720};

    UI::PointerDown(0, {100, 100});
    StepFrames(1);
    UI::PointerMove(0, {130, 110});
    StepFrames(1);
    UI::PointerMove(0, {150, 90});
    StepFrames(1);
    UI::PointerUp(0, {150, 90});
    StepFrames(1);
    // The click is still reported after a drag because the release lands on the element that was
    // pressed, and it comes before the end of the drag.
    EXPECT_EQ(area->Kinds(), "down begin drag drag up click end");
    ASSERT_EQ(area->events.size(), 7u);
    // The first drag carries the whole way from the press, (130 - 100, 110 - 100). In canvas units
    // it would be (60, 20).
    EXPECT_EQ(area->events[2].delta, Vec2(30, 10));
    EXPECT_EQ(area->events[3].delta, Vec2(20, -20));
    EXPECT_EQ(area->events[3].position, Vec2(150, 90));
}

TEST_F(DragTest, ManyMovesInOneFrameMakeOneDragStepWithTheirWholeMovement) {
    UI::PointerDown(0, {100, 100});
    StepFrames(1);
    for (int i = 1; i <= 5; ++i) UI::PointerMove(0, {100.f + 10.f * i, 100});
    StepFrames(1);
    EXPECT_EQ(area->Kinds(), "down begin drag");
    EXPECT_EQ(area->events.back().delta, Vec2(50, 0));
}

TEST_F(DragTest, ASmallWobbleIsNotADrag) {
    UI::PointerDown(0, {100, 100});
    // The move is about 2.2 pixels long, too short to begin a drag, so the release counts as a
    // plain click.
    UI::PointerMove(0, {102, 101});
    UI::PointerUp(0, {102, 101});
    StepFrames(1);
    EXPECT_EQ(area->Kinds(), "down up click");
}

TEST_F(DragTest, AStoredEventReadsZeroDeltaInAFrameWithoutMovement) {
    UI::PointerDown(0, {100, 100});
    UI::PointerMove(0, {140, 100});
    StepFrames(1);
    ASSERT_NE(area->lastDrag, nullptr);
    // lastDrag points at the live event, not a copy, so the same pointer shows new values after
    // each step.
    EXPECT_EQ(area->lastDrag->delta, Vec2(40, 0));
    StepFrames(1);  // the finger rests
    EXPECT_EQ(area->lastDrag->delta, Vec2(0, 0)) << "a resting finger must not keep turning the view";
    EXPECT_TRUE(area->lastDrag->dragging);
    UI::PointerMove(0, {150, 105});
    StepFrames(1);
    // The delta counts from the last position, (140, 100), and not from the press.
    EXPECT_EQ(area->lastDrag->delta, Vec2(10, 5));
}

TEST_F(DragTest, TwoFingersDragIndependently) {
    UI::PointerDown(0, {100, 100});
    UI::PointerDown(1, {900, 500});
    StepFrames(1);
    UI::PointerMove(0, {120, 100});
    UI::PointerMove(1, {900, 450});
    StepFrames(1);
    std::vector<std::pair<int, Vec2>> drags;
    // Downs and drag begins of both fingers share the log, so they are filtered out. The checks
    // below also expect finger 0 to be reported before finger 1.
    for (auto& e : area->events)
        if (e.kind == "drag") drags.push_back({e.pointerId, e.delta});
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0], (std::pair<int, Vec2>{0, {20, 0}}));
    EXPECT_EQ(drags[1], (std::pair<int, Vec2>{1, {0, -50}}));
}

}  // namespace
}  // namespace vk::test
