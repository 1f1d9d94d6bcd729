// Sliders: the value stays in range, changes are reported once, the pointer sets the value.
#include "platform/ui/Slider.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// A slider is driven both by direct calls and by the pointer, while a listener records each
// reported value in order. The tests compare that record with the current value, clearing it after
// setup steps so that only the change under test is left. The slide area maps 400 pixels onto the
// range, so a pointer at x stands for min + (x - 200) / 400 * (max - min), held within the ends.
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        auto* canvas = MakeCanvas("C");
        // A 400-wide slider from x = 200 to 600, with a fill and a handle in a slide area
        // that spans it.
        auto* rt = Box("Slider", canvas, {400, 300}, {400, 40});
        slider = rt->entity()->AddComponent<Slider>();
        auto* fill = UI::CreateElement("Fill", rt);
        // With no size of its own, the fill gets its extent from its anchors alone, which the
        // slider moves.
        fill->boxSize = {0, 0};
        fill->entity()->AddComponent<Image>();
        auto* area = UI::CreateElement("HandleArea", rt);
        area->anchorMin = {0, 0};
        area->anchorMax = {1, 1};
        area->boxSize = {0, 0};
        auto* handle = Box("Handle", area, {0, 20}, {20, 40});
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { reported.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> reported;
};

// Out-of-range input goes to the nearer end, whole-number sliders round (2.6 to 3, 2.4 to 2), and
// NaN becomes the minimum. NaN differs even from itself, so it must be replaced before the
// comparison with the old value, or the repeated call would report again.
TEST_F(SliderTest, SetValueClampsRoundsAndReportsOnlyRealChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},  {0, 1, false, 7.f, 1.f},     {0, 1, false, -3.f, 0.f},
        {0, 6, true, 2.6f, 3.f},      {0, 6, true, 2.4f, 2.f},     {-1, 1, false, NAN, -1.f},
        {2, 8, false, 1.f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.min << ".." << c.max << " set " << c.set);
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // The start value lies half a unit above the minimum and is set silently, so the expected
        // report can come from SetValue alone.
        slider->SetValueWithoutNotify(c.min + 0.5f);
        float before = slider->value();
        reported.clear();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        if (c.expected == before) EXPECT_TRUE(reported.empty());
        else EXPECT_EQ(reported, std::vector<float>{c.expected});
        reported.clear();
        slider->SetValue(c.set);
        EXPECT_TRUE(reported.empty()) << "setting the same value again reports nothing";
    }
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueAlongTheSlideAreaAndMoveFillAndHandle) {
    slider->minValue = 0;
    slider->maxValue = 6;
    // Starting at 1.4 makes the press at 1.5 a real change: (300 - 200) / 400 = 0.25 and 0.25 * 6
    // = 1.5.
    slider->SetValue(1.4f);
    reported.clear();
    UI::PointerDown(0, {300, 300});  // a quarter of the way along
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 1.5f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    UI::PointerMove(0, {303, 300});  // small moves drag a slider at once
    StepFrames(1);
    // Three pixels further is 103 / 400 * 6 = 1.545, so the slider does not wait for the distance
    // an ordinary drag needs.
    EXPECT_NEAR(slider->value(), 1.545f, 1e-4);
    UI::PointerMove(0, {900, 280});  // far past the end
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 6.f);
    UI::PointerUp(0, {900, 280});
    StepFrames(1);
    // The reports are 1.5, 1.545 and 6; the release at the same spot adds none.
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_FLOAT_EQ(reported.back(), 6.f);

    slider->interactable = false;
    // This press at the left end would set the value to 0 if the slider were not locked.
    UI::PointerDown(0, {200, 300});
    UI::PointerUp(0, {200, 300});
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 6.f) << "a locked slider ignores the pointer";
}

TEST_F(SliderTest, NarrowingTheRangePullsTheValueInAndReportsIt) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->SetValue(8);
    reported.clear();
    slider->maxValue = 6;
    // The limits are plain fields, so the slider notices the new maximum during the frame and only
    // then moves 8 down to 6.
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 6.f);
    EXPECT_EQ(reported, std::vector<float>{6.f});
}

TEST_F(SliderTest, ASceneValueOutsideTheRangeIsClampedWhenTheSliderWakes) {
    auto file = WriteAsset("scenes/S.json", R"({"objects": [{"name": "C", "components": [{"type": "UiRect"},
        {"type": "Canvas"}], "children": [{"name": "S", "components": [{"type": "UiRect"},
        {"type": "Slider", "minValue": 0, "maxValue": 6, "value": 9, "wholeNumbers": true}]}]}]})");
    world.SetAssetsDir(TempAssets());
    std::vector<std::string> reports;
    ASSERT_TRUE(world.LoadSceneFile(file, LoadMode::Additive, &reports));
    // The message is evaluated only on failure, when the list has an entry, so front() is not
    // called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FLOAT_EQ(At("C/S")->GetComponent<Slider>()->value(), 6.f);
}

}  // namespace
}  // namespace vk::test
