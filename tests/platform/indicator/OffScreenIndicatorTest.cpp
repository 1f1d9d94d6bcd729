// The off-screen indicator: an arrow at the screen edge toward each target out of view.
#include "platform/indicator/OffScreenIndicator.h"

#include <cmath>

#include "WorldFixture.h"
#include "platform/render/Screen.h"

namespace vk::test {
namespace {

// Places targets around a camera whose projection is plain arithmetic, steps a frame and checks
// the arrow the indicator made for them. SetUp fixes the screen size, margin and projection, so
// each expected pixel can be worked out by hand. Targets are entities made by Target(), registered
// with AddTarget and looked up again through ArrowFor(). Arrows are read after StepFrames, since a
// newly added target is expected to have its arrow once a frame has run.
class OffScreenIndicatorTest : public WorldTest {
protected:
    void SetUp() override {
        // The projection below has its centre at (640, 360), half of this size, so the two must
        // change together.
        Screen::SetSize(1280, 720);
        indicator = Make("HUD")->AddComponent<OffScreenIndicator>();
        // With this margin the arrows sit on a rectangle from 40 to 1240 across and from 40 to 680
        // up.
        indicator->edgeMarginPixels = 40;
        // A camera at the origin looking along +z with a focal length of 640 pixels: what
        // the main camera's WorldToScreen gives, including the mirror image of points
        // behind it.
        indicator->SetProjection([](Vec3 p) {
            float z = p.z;
            return Vec3{640.f + 640.f * p.x / z, 360.f + 640.f * p.y / z, z};
        });
    }
    const OffScreenIndicator::Arrow* ArrowFor(const Transform* t) {
        // Matches by the target's address, so two targets at the same position are still told
        // apart.
        for (auto& a : indicator->arrows())
            if (a.target.get() == t) return &a;
        return nullptr;
    }
    Transform* Target(const char* name, Vec3 at) {
        Entity* go = Make(name);
        go->transform()->SetPosition(at);
        return go->transform();
    }
    OffScreenIndicator* indicator = nullptr;
};

TEST_F(OffScreenIndicatorTest, EachTargetOutOfViewGetsAnArrowOnTheEdgeTowardIt) {
    struct Case {
        const char* what;
        Vec3 at;
        bool onScreen;
        Vec2 position;  // expected, pixels (NAN: not checked on that axis)
        float angle;       // degrees
    };
    // Worked through the projection, (-5, 0, -5) lands at x = 640 + 640 = 1280, on the right,
    // although the target is to the left: the negative z has to flip it. In the corner case the
    // offset from the centre is (-3200, 1280); the left edge needs a scale of 600 / 3200 = 0.19
    // and the top one 320 / 1280 = 0.25, so the left is met first.
    const Case cases[] = {
        {"behind and to the left: the left edge", {-5, 0, -5}, false, {40, 360}, 180},
        {"behind and to the right: the right edge", {5, 0, -5}, false, {1240, 360}, 0},
        {"in front, far to the right", {50, 0, 10}, false, {1240, 360}, 0},
        {"in front, high above", {0, 50, 10}, false, {640, 680}, 90},
        {"straight behind: points down", {0, 0, -10}, false, {640, 40}, -90},
        {"in front and in view", {1, 1, 10}, true, {704, 424}, -90},
        {"up and to the left, the corner side that is reached first", {-50, 20, 10}, false, {40, NAN}, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* t = Target(c.what, c.at);
        indicator->AddTarget(t, 0);
        StepFrames(1);
        const OffScreenIndicator::Arrow* a = ArrowFor(t);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->onScreen, c.onScreen);
        if (!std::isnan(c.position.x)) {
            EXPECT_NEAR(a->screenPosition.x, c.position.x, 1e-2);
        }
        if (!std::isnan(c.position.y)) {
            EXPECT_NEAR(a->screenPosition.y, c.position.y, 1e-2);
        }
        if (!std::isnan(c.angle)) {
            // Compared as a difference between angles, because 180 and -180 name the same
            // direction.
            EXPECT_NEAR(std::fabs(math::AngleDifference(a->angleDegrees, c.angle)), 0.f, 1e-2);
        }
        // Each case starts with an empty list of targets.
        indicator->RemoveTarget(t);
    }
}

TEST_F(OffScreenIndicatorTest, RemovedDestroyedAndHiddenTargetsGetNoArrow) {
    Transform* kept = Target("Kept", {-5, 0, -5});
    Transform* removed = Target("Removed", {-5, 0, -5});
    Transform* destroyed = Target("Destroyed", {-5, 0, -5});
    Transform* hidden = Target("Hidden", {-5, 0, -5});
    for (Transform* t : {kept, removed, destroyed, hidden}) indicator->AddTarget(t, 1);
    indicator->AddTarget(kept, 2);  // adding again changes the type, not the count
    EXPECT_EQ(indicator->targetCount(), 4);
    StepFrames(1);
    EXPECT_EQ(indicator->arrows().size(), 4u);

    indicator->RemoveTarget(removed);
    Object::Destroy(destroyed->entity());
    // Hiding differs from removing: the target loses its arrow but stays registered, as HasTarget
    // shows below.
    hidden->entity()->SetActive(false);
    StepFrames(2);
    ASSERT_EQ(indicator->arrows().size(), 1u);
    EXPECT_EQ(indicator->arrows()[0].target.get(), kept);
    EXPECT_EQ(indicator->arrows()[0].indicatorType, 2);
    EXPECT_TRUE(indicator->HasTarget(hidden)) << "shown again when it comes back";
    EXPECT_EQ(OffScreenIndicator::Instance(), indicator);
}

}  // namespace
}  // namespace vk::test
