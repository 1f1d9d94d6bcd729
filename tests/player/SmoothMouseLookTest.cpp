/*
 * Checks how pixel drags become yaw and pitch angles, and how saved sensitivity, limits, recoil
 * and stopped time change the result. MakeLook builds a configured camera and Drag feeds it one
 * movement per frame, after which the tests read the accumulated angles. A frame's turn is a tenth
 * of its pixels times the sensitivity, 4 unless another value was saved.
 */
#include "WorldFixture.h"
#include "core/SavedKeys.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "player/SmoothMouseLook.h"

namespace vk::test {
namespace {

class LookTest : public WorldTest {
protected:
    // The sensitivity is kept in the save store, so a value saved by one test would otherwise
    // reach the next.
    void SetUp() override { SaveStore::DeleteAll(); }
    SmoothMouseLook* MakeLook(float localYaw = 0.f, bool useLimit = false, float minX = -360.f, float maxX = 360.f) {
        Entity* rig = Make("Rig");
        Entity* cam = Make("Camera", rig->transform());
        cam->transform()->SetLocalEulerDegrees({0.f, localYaw, 0.f});
        // The camera stays inactive while the fields are set, so the component starts with its
        // limits already in place.
        cam->SetActive(false);
        auto* look = cam->AddComponent<SmoothMouseLook>();
        look->OnUI = true;
        look->useLimit = useLimit;
        look->minimumX = minX;
        look->maximumX = maxX;
        cam->SetActive(true);
        StepFrames(2);
        return look;
    }
    /// Drags by (dx, dy) pixels for `frames` frames.
    void Drag(SmoothMouseLook* look, float dx, float dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            look->canMouseLook = true;
            look->setMouseData({dx, dy});
            StepFrames(1);
        }
    }
};

TEST_F(LookTest, ThereIsNoTurningWhileTimeStandsStill) {
    SmoothMouseLook* look = MakeLook();
    Time::timeScale = 0.f;
    Drag(look, 50.f, 30.f, 10);
    EXPECT_EQ(look->rotationX, 0.f);
    EXPECT_EQ(look->rotationY, 0.f);
    Time::timeScale = 1.f;
    Drag(look, 50.f, 0.f, 1);
    EXPECT_FLOAT_EQ(look->rotationX, 5.f * 4.f) << "a tenth of the pixels times the sensitivity";
}

TEST_F(LookTest, TheSavedSensitivityAppliesAtOnceAndAtEveryLaterStart) {
    SmoothMouseLook* look = MakeLook();
    EXPECT_FLOAT_EQ(look->sensitivity, 4.f) << "nothing saved: the component's own value";
    EXPECT_FLOAT_EQ(look->getSensitivity(), 4.f);
    look->SetSensitiviy(2.5f);
    EXPECT_FLOAT_EQ(look->sensitivityAmt, 2.5f);
    Drag(look, 10.f, 0.f, 1);
    // 10 pixels give 1, times the new sensitivity 2.5; at the old value it would be 4.
    EXPECT_FLOAT_EQ(look->rotationX, 2.5f);
    SmoothMouseLook* later = MakeLook();
    EXPECT_FLOAT_EQ(later->sensitivity, 2.5f);
    EXPECT_FLOAT_EQ(later->sensitivityAmt, 2.5f);
}

TEST_F(LookTest, RelativeYawLimitsFollowTheHeadingAtTheirMoment) {
    SmoothMouseLook* look = MakeLook(90.f, true, -60.f, 60.f);
    StepSeconds(0.2f);
    // The heading of 90 is added to both limits: 90 - 60 = 30 and 90 + 60 = 150.
    EXPECT_FLOAT_EQ(look->minimumX, 30.f);
    EXPECT_FLOAT_EQ(look->maximumX, 150.f);
    // Each frame asks for -400 / 10 * 4 = -160 degrees, far past the lower limit.
    Drag(look, -400.f, 0.f, 3);
    EXPECT_FLOAT_EQ(look->rotationX, 30.f);
    Drag(look, 400.f, 0.f, 20);
    EXPECT_FLOAT_EQ(look->rotationX, 150.f);
    SmoothMouseLook* free = MakeLook(90.f, false, -60.f, 60.f);
    StepSeconds(0.2f);
    // Without useLimit the given -60 and 60 are replaced by a full turn either way.
    EXPECT_FLOAT_EQ(free->minimumX, -360.f);
    EXPECT_FLOAT_EQ(free->maximumX, 360.f);
}

TEST_F(LookTest, PitchStopsAtItsLimitLessThePendingRecoil) {
    SmoothMouseLook* look = MakeLook();
    Drag(look, 0.f, 300.f, 5);
    EXPECT_FLOAT_EQ(look->rotationY, 85.f);
    look->recoilY = 5.f;
    Drag(look, 0.f, 0.f, 1);
    // Pitch plus recoil must stay within 85, so 5 of recoil leaves 80, while inputY keeps the full
    // 85.
    EXPECT_FLOAT_EQ(look->rotationY, 80.f);
    EXPECT_FLOAT_EQ(look->inputY, 85.f);
}

TEST(LookClamp, ClampAngleKeepsTheSignOfTheRemainder) {
    // Whole turns are dropped before clamping and the sign stays: -725 is two turns and -5, so the
    // result is -5. Taken as 355 it would be clamped to 90 instead.
    struct Case { float angle, min, max, want; } cases[] = {
        {370.f, -360.f, 360.f, 10.f}, {-370.f, -360.f, 360.f, -10.f}, {100.f, -85.f, 85.f, 85.f},
        {-725.f, -90.f, 90.f, -5.f}, {45.f, 30.f, 150.f, 45.f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

}  // namespace
}  // namespace vk::test
