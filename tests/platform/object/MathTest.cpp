// The game's rotation conventions on top of the library's arithmetic: degrees, the Euler order
// (z, then x, then y), Euler angles read back in [0, 360), and the degenerate inputs a scene
// can hand in (zero directions, looking straight up, opposite directions, singular matrices).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>     // Required for: the matrix route the closed form must match
#include <glm/gtx/euler_angles.hpp>

#include "platform/object/Math.h"

namespace vk {
namespace {

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST(Math, EulerTurnsZThenXThenYInDegrees) {
    // Left-handed, y up: +90 about y turns forward to the right, +90 about x turns forward down.
    struct Case { Vec3 euler; Vec3 forward; Vec3 up; };
    const Case cases[] = {
        {{0, 90, 0}, Vec3::right(), Vec3::up()},
        {{90, 0, 0}, Vec3::down(), Vec3::forward()},
        {{0, 0, 90}, Vec3::forward(), Vec3::left()},
        // Order matters: z first leaves forward alone, then x tips it down, then y turns it.
        {{90, 90, 90}, Vec3::down(), Vec3::forward()},
        {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        Quat q = Quat::Euler(c.euler);
        ExpectNear(q * Vec3::forward(), c.forward);
        ExpectNear(q * Vec3::up(), c.up);
    }
}

TEST(Math, EulerMatchesTheRotationMatrixRouteWithItsLargestComponentPositive) {
    const Vec3 angles[] = {{0, 0, 0},     {10, 20, 30},  {-45, 170, 5},  {90, 90, 90},   {179, -179, 1},
                           {0, 180, 0},   {180, 0, 0},   {0, 0, 180},    {-90, 0, 0},    {33, 271, -12}};
    for (Vec3 e : angles) {
        glm::quat m = glm::quat_cast(glm::eulerAngleYXZ(glm::radians(e.y), glm::radians(e.x), glm::radians(e.z)));
        Quat q = Quat::Euler(e);
        // The same rotation: q is m or -m.
        float dot = q.w * m.w + q.x * m.x + q.y * m.y + q.z * m.z;
        EXPECT_NEAR(std::fabs(dot), 1.f, 1e-5f) << e.x << " " << e.y << " " << e.z;
        float largest = q.w;
        for (float c : {q.x, q.y, q.z})
            if (std::fabs(c) > std::fabs(largest)) largest = c;
        EXPECT_GE(largest, 0.f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case { Vec3 in; Vec3 out; };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 400, 0}, {45, 40, 0}},
        // Straight down or up: the z turn folds into y, x reads exactly 90 or 270.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
        Vec3 e = Quat::Euler(c.in).EulerDegrees();
        ExpectNear(e, c.out, 2e-2f);
        // Whatever the angles read, they give the same rotation back.
        EXPECT_LT(Quat::Angle(Quat::Euler(e), Quat::Euler(c.in)), 0.05f);
    }
}

TEST(Math, DirectionsWithoutLengthGiveNoRotation) {
    EXPECT_EQ(Quat::LookAlong(Vec3::zero()), Quat::identity());
    EXPECT_EQ(Quat::AngleAxis(45.f, Vec3::zero()), Quat::identity());
    EXPECT_EQ(Quat::Between(Vec3::zero(), Vec3::up()), Quat::identity());
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    EXPECT_EQ(Quat(0, 0, 0, 0).normalized(), Quat::identity());
}

TEST(Math, LookAlongPointsForwardEvenAlongItsUp) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -3}, {1, 1, 1}, {0, 1, 0}, {0, -2, 0}, {3e-5f, 1, 0}, {0, -1, 2e-5f}};
    for (Vec3 d : dirs) {
        SCOPED_TRACE(::testing::Message() << d.x << " " << d.y << " " << d.z);
        Quat q = Quat::LookAlong(d);
        ExpectNear(q * Vec3::forward(), d.normalized());
        EXPECT_NEAR(Vec3::Dot(q * Vec3::up(), d.normalized()), 0.f, 1e-4f);  // up stays square to it
    }
    // Level looks keep their up upright.
    ExpectNear(Quat::LookAlong({1, 0, 1}) * Vec3::up(), Vec3::up());
}

TEST(Math, BetweenTurnsOneDirectionOntoAnotherEvenOpposite) {
    struct Case { Vec3 from, to; };
    const Case cases[] = {{{1, 0, 0}, {0, 0, 1}}, {{0, 2, 0}, {0, 2, 0}}, {{0, 0, 1}, {0, 0, -1}},
                          {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << c.from.y << c.from.z << " to " << c.to.x << c.to.y << c.to.z);
        ExpectNear(Quat::Between(c.from, c.to) * c.from.normalized(), c.to.normalized());
    }
}

TEST(Math, BlendsTakeTheShortArcAndClampT) {
    Quat a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
    Quat negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation, the other sign
    for (Quat to : {b, negB}) {
        EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, to, 0.5f), Quat::identity()), 0.f, 1e-2f);
        EXPECT_NEAR(Quat::Angle(Quat::Lerp(a, to, 0.5f), Quat::identity()), 0.f, 1e-2f);
    }
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 7.f), b), 1e-2f);
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, -7.f), a), 1e-2f);
    // Stepping never passes the target.
    EXPECT_NEAR(Quat::Angle(Quat::StepTowards(a, b, 5.f), a), 5.f, 1e-2f);
    EXPECT_LT(Quat::Angle(Quat::StepTowards(a, b, 90.f), b), 1e-2f);
    EXPECT_FLOAT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 3.f).z, 6.f);
    EXPECT_FLOAT_EQ(math::Lerp(1.f, 3.f, -1.f), 1.f);
}

TEST(Math, ComposedMatrixMovesPointsAndTurnsDirectionsAndInverts) {
    Mat4 m = Mat4::Compose({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear(m.TransformPoint({0, 0, 1}), {3, 2, 3});        // scaled, turned right, moved
    ExpectNear(m.TransformDirection({0, 0, 1}), {2, 0, 0});    // never moved
    ExpectNear(m.inverse().TransformPoint({3, 2, 3}), {0, 0, 1});
    ExpectNear((m * m.inverse()).TransformPoint({5, -6, 7}), {5, -6, 7});
    // A matrix that flattens everything has no inverse: identity rather than infinities.
    Mat4 flat = Mat4::Compose({1, 2, 3}, Quat::identity(), {1, 0, 1});
    ExpectNear(flat.inverse().TransformPoint({4, 5, 6}), {4, 5, 6});
}

TEST(Math, AngleHelpersWorkInDegreesAcrossTheWrap) {
    struct Case { float from, to, diff; };
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {-720, 90, 90}, {30, 30, 0}};
    for (const auto& c : cases) EXPECT_NEAR(math::AngleDifference(c.from, c.to), c.diff, 1e-3f) << c.from << " " << c.to;
    EXPECT_FLOAT_EQ(math::StepTowardsAngle(350.f, 10.f, 5.f), 355.f);
    EXPECT_FLOAT_EQ(math::Wrap(-1.f, 360.f), 359.f);
    EXPECT_FLOAT_EQ(math::Bounce(3.f, 2.f), 1.f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 5}), 90.f, 1e-4f);
    EXPECT_EQ(Vec3::Angle(Vec3::zero(), {0, 0, 5}), 0.f);
}

}  // namespace
}  // namespace vk
