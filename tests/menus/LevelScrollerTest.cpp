// The level pages' carousel: the index stays within -1 and page count - 2, and every page
// slides to the place and scale of its distance from the current page.
#include "WorldFixture.h"
#include "menus/LevelScroller.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {
namespace {

// Moves four pages past both ends, giving each slide half a second before reading positions.
// RightMove lowers the index and LeftMove raises it. A page's number minus the index is its
// distance, which picks its `MoveLeft` entry and its scale; pages already passed go to `MoveOut`.
TEST_F(WorldTest, TheCarouselStopsAtItsLimitsAndPlacesEveryPageByItsDistance) {
    auto* s = Make("Scroller")->AddComponent<LevelScroller>();
    for (int i = 0; i < 4; ++i) s->ContentList.push_back(UI::CreateElement("Page" + std::to_string(i)));
    s->MoveLeft = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}};
    s->MoveOut = {-500, 0, 0};
    s->Scale1 = {1, 1, 1};
    s->scale2 = {0.7f, 0.7f, 1};
    s->scale3 = {0.5f, 0.5f, 1};
    auto x = [&](int page) { return s->ContentList[std::size_t(page)]->anchorOffset.x; };
    auto scale = [&](int page) { return s->ContentList[std::size_t(page)]->localScale().x; };

    // At index 1, page 0 is passed and sits at -500, while page 3 is 2 away, at 200. At index -1,
    // page 3 is 4 away, beyond the four entries, and keeps its 0. The repeated rows press against
    // the limits.
    const struct {
        bool left;
        int index;
        float x0, x3;
    } steps[] = {{false, -1, 100, 0}, {false, -1, 100, 0}, {true, 0, 0, 300}, {true, 1, -500, 200},
                 {true, 2, -500, 100}, {true, 2, -500, 100}};
    for (auto step : steps) {
        if (step.left) s->LeftMove();
        else s->RightMove();
        StepSeconds(0.5f);
        EXPECT_EQ(s->CurrentIndex, step.index);
        EXPECT_FLOAT_EQ(x(0), step.x0) << "index " << step.index;
        EXPECT_FLOAT_EQ(x(3), step.x3) << "index " << step.index << " (a page as far as the count is left)";
    }
    EXPECT_FLOAT_EQ(scale(2), 1.f);
    EXPECT_FLOAT_EQ(scale(3), 0.7f);
    s->RightMove();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(scale(3), 0.5f);
    EXPECT_FLOAT_EQ(scale(1), 1.f);
}

}  // namespace
}  // namespace vk::test
