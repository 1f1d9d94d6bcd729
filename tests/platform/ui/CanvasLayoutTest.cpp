// Canvas scaling with the screen, anchored layout, and the two ways of placing an element.
#include <cmath>

#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// These tests set layout fields, then read back the screen rectangle or ask which element lies
// under a point. Element positions are in canvas units, while screen rectangles and hit points are
// in pixels, and the two differ once a canvas is scaled. Most layout results are read straight
// after the write without stepping a frame, so reading has to pick up pending changes.
class CanvasLayoutTest : public UiTest {};

// The scale is (screen width / reference width)^(1 - match) * (screen height / reference
// height)^match. For 2560x720 against 1280x720 at match 0.5 this is 2^0.5 * 1^0.5, about 1.414,
// where a plain average would give 1.5.
TEST_F(CanvasLayoutTest, AScaledCanvasGrowsWithTheScreen) {
    struct Case {
        Vec2 reference, screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, {2560, 1440}, 0.f, 2.f},
        {{1280, 720}, {2560, 1440}, 1.f, 2.f},
        {{1280, 720}, {1280, 720}, 0.5f, 1.f},
        {{1280, 720}, {2560, 720}, 0.f, 2.f},           // follows the width
        {{1280, 720}, {2560, 720}, 1.f, 1.f},           // follows the height
        {{1280, 720}, {2560, 720}, 0.5f, std::sqrt(2.f)},  // halfway, in log space
        {{800, 600}, {400, 300}, 0.3f, 0.5f},
    };
    // One canvas and box serve every case, so each case also checks that a new screen size or
    // reference replaces the previous layout.
    UiRect* canvas = MakeCanvas("C");
    auto* scaler = canvas->entity()->AddComponent<CanvasScale>();
    UiRect* box = Box("Box", canvas, {100, 100}, {100, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Screen::SetSize(int(c.screen.x), int(c.screen.y));
        scaler->designResolution = c.reference;
        scaler->widthHeightBalance = c.match;
        Rect r = box->screenRect();
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3);
        EXPECT_NEAR(r.height, 50 * c.scale, 1e-3);
        EXPECT_NEAR(r.center().x, 100 * c.scale, 1e-3);
        // The canvas size in units shrinks as the scale grows: 2560 pixels at scale 2 are 1280
        // units.
        EXPECT_NEAR(canvas->rect().width, c.screen.x / c.scale, 1e-2) << "the canvas covers the screen";
    }
}

TEST_F(CanvasLayoutTest, AtTwiceTheReferenceResolutionHitsFollowTheDoubledLayout) {
    Screen::SetSize(2560, 1440);
    UiRect* canvas = MakeCanvas("C");
    canvas->entity()->AddComponent<CanvasScale>()->designResolution = {1280, 720};
    // Doubling puts the centre at (2200, 300) with a half size of 120 pixels, so the box spans x
    // from 2080 to 2320. The probe at 2310 would miss a box that was moved but not enlarged.
    Box("Fire", canvas, {1100, 150}, {120, 120});
    EXPECT_EQ(HitName({2200, 300}), "Fire");
    EXPECT_EQ(HitName({2200 + 110, 300}), "Fire") << "110 pixels from the centre is inside a doubled 120 box";
    EXPECT_EQ(HitName({1100, 150}), "(none)") << "the reference-pixel position is not where it is drawn";
}

// Size is the anchor span times the parent size plus boxSize, and the pivot lands at the anchor
// point plus anchorOffset. For the stretched bar the width is 1280 - 40 = 1240; its pivot is at x
// = 640, so the left edge is 640 - 620 = 20. For the corner case x is 1280 - 10 - 50 = 1220.
TEST_F(CanvasLayoutTest, AnchorsPivotsAndSizesPlaceElementsInsideTheirParent) {
    UiRect* canvas = MakeCanvas("C");  // 1280 × 720 units
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchorOffset, boxSize;
        Rect expected;  // on screen
    };
    const Case cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {590, 340, 100, 40}},
        {"top-right corner, pivot at its own top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1220, 660, 50, 50}},
        {"stretched full width with margins", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}, {20, 20, 1240, 60}},
        {"stretched both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiRect* rt = UI::CreateElement(c.what, canvas);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchorOffset = c.anchorOffset;
        rt->boxSize = c.boxSize;
        Rect r = rt->screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}

TEST_F(CanvasLayoutTest, LocalPositionAndAnchoredPositionFollowWhicheverWasWritten) {
    UiRect* canvas = MakeCanvas("C");
    UiRect* card = Box("Card", canvas, {300, 200}, {100, 100});  // anchors at the lower-left corner
    card->SyncPlacement();
    // The canvas pivot is its centre: local positions are measured from there.
    EXPECT_EQ(card->localPosition(), Vec3(300 - 640, 200 - 360, 0));

    card->SetLocalPosition({-500, 0, 0});  // a script slides the card off to the left
    // anchorOffset is a plain field, so the new local position has to be carried over before it is
    // read: 640 - 500 = 140 and 360 + 0 = 360.
    card->SyncPlacement();
    EXPECT_EQ(card->anchorOffset, Vec2(140, 360));
    EXPECT_NEAR(card->screenRect().center().x, 140, 1e-3);

    card->anchorOffset = {640, 360};  // a tween brings it to the middle
    EXPECT_NEAR(card->screenRect().center().x, 640, 1e-3);
    EXPECT_EQ(card->localPosition(), Vec3(0, 0, 0));

    card->SetLocalPosition({1, 2, 3});
    card->anchorOffset = {10, 20};
    card->SyncPlacement();
    EXPECT_EQ(card->localPosition(), Vec3(10 - 640, 20 - 360, 3)) << "both written: anchorOffset wins, z stays";
}

TEST_F(CanvasLayoutTest, ParentScaleShrinksChildrenOnScreen) {
    UiRect* canvas = MakeCanvas("C");
    UiRect* panel = Box("Panel", canvas, {640, 360}, {400, 400});
    // Box positions count from the parent's lower-left corner, so (200, 200) is the middle of the
    // 400-unit panel and stays at x = 640 when the panel shrinks.
    UiRect* child = Box("Child", panel, {200, 200}, {100, 100});
    panel->SetLocalScale({0.5f, 0.5f, 1});
    Rect r = child->screenRect();
    EXPECT_NEAR(r.width, 50, 1e-3);
    EXPECT_NEAR(r.center().x, 640, 1e-3);
    // At half scale the child spans x from 615 to 665 and the panel from 540 to 740, so 680 hits
    // the panel alone.
    EXPECT_EQ(HitName({640 + 40, 360}), "Panel") << "outside the shrunk child, inside the shrunk panel";
}

}  // namespace
}  // namespace vk::test
