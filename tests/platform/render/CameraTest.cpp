// Camera maths without GL, the choice and order of drawing cameras, and the two follow rigs.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/object/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/Screen.h"
#include "platform/render/SmoothFollow.h"

namespace vk::test {
namespace {

// The camera tests build a camera, ask it to project or cast rays, and compare the answers with
// values found by hand or by a second route; nothing there needs the world to step. The rig tests
// step the world for simulated seconds and then look at where the transform has ended up. Pixel
// expectations such as (400, 300) for the centre rest on the 800 × 600 screen set before each
// test. That size is set through static calls and would outlast the test, so it is put back to
// 1280 × 720 afterwards.
class CameraTest : public WorldTest {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    Camera* MakeCamera(Vec3 at, Vec3 euler, float fov = 60.f) {
        Entity* go = Make("Camera");
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalEulerDegrees(euler);
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// Compares axis by axis, so a failure names the component that is off. The tolerance is per axis:
// two points that pass may still lie up to √3 × tol apart.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, ScreenPointsSurviveTheRoundTripThroughRays) {
    struct Case {
        Vec3 position, euler;
        float fov;
    } cameras[] = {
        {{0, 0, 0}, {0, 0, 0}, 60.f},
        {{3, 2, -7}, {20, 135, 0}, 45.f},
        {{-1, 10, 4}, {80, -30, 10}, 90.f},  // looking almost straight down, rolled
    };
    // Centre, both opposite corners and one uneven point. A wrong sign or aspect ratio cancels out
    // at the centre but shows at the others.
    const Vec3 pixels[] = {{400, 300, 0}, {0, 0, 0}, {799, 599, 0}, {120, 480, 0}};
    for (const Case& k : cameras) {
        Camera* cam = MakeCamera(k.position, k.euler, k.fov);
        for (Vec3 p : pixels) {
            Ray r = cam->ScreenRay(p);
            for (float distance : {0.5f, 7.f, 300.f}) {
                Vec3 world = r.PointAt(distance);
                Vec3 back = cam->WorldToScreen(world);
                std::string what = "pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") at " + std::to_string(distance);
                EXPECT_NEAR(back.x, p.x, 0.05f) << what;
                EXPECT_NEAR(back.y, p.y, 0.05f) << what;
                // z is the depth along the camera's forward, not the distance along the ray.
                EXPECT_NEAR(back.z, Vec3::Dot(world - k.position, cam->transform()->forward()), 1e-3f * distance) << what;
                // Feeds the projected point, depth included, back in to close the loop. The
                // tolerance grows with distance because float rounding does: 0.0002 at 0.5 units,
                // about 0.06 at 300.
                ExpectNear(cam->ScreenToWorld(back), world, 2e-4f * distance + 1e-4f, what);
            }
        }
        Object::DestroyAtOnce(cam->entity());
    }
}

TEST_F(CameraTest, ProjectionFollowsFieldOfViewAndSides) {
    Camera* cam = MakeCamera({0, 1, 0}, {0, 90, 0}, 60.f);  // looking along +x
    // The centre ray is the forward direction.
    Ray centre = cam->ScreenRay({400, 300, 0});
    ExpectNear(centre.direction, Vec3::right(), 1e-5f, "centre ray");
    // Rays start on the near plane, not at the camera. The camera sits at x = 0 looking along +x,
    // so the origin's x is the near distance itself.
    EXPECT_NEAR(centre.origin.x, cam->nearClipPlane, 1e-5f);
    // Half the vertical field of view up lands on the top edge; right of forward is screen right.
    float up = std::tan(30.f * math::DegToRad) * 10.f;
    // tan 30° × 10 is about 5.77, so the point is (10, 6.77, 0). It lands on y = 600 because
    // screen y counts up from the bottom.
    EXPECT_NEAR(cam->WorldToScreen({10, 1 + up, 0}).y, 600.f, 0.05f);
    EXPECT_GT(cam->WorldToScreen({10, 1, -2}).x, 400.f);  // camera's right is world -z here
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreen({-5, 1, 0}).z, 0.f);
    // Viewport points: (0.5, 0.5) at depth d is d units ahead.
    ExpectNear(cam->ViewportToWorld({0.5f, 0.5f, 4.f}), {4, 1, 0}, 1e-5f, "viewport centre");
    ExpectNear(cam->WorldToViewport({4, 1, 0}), {0.5f, 0.5f, 4.f}, 1e-5f, "viewport of centre");
}

TEST_F(CameraTest, MainCameraAndDrawOrder) {
    Camera* a = MakeCamera({}, {});
    a->depth = 5;
    Camera* b = MakeCamera({}, {});
    b->depth = -1;
    Camera* c = MakeCamera({}, {});
    c->depth = 3;
    c->entity()->tag = "MainCamera";
    // Disabled but tagged, so the first two checks show that a tag counts for nothing until the
    // camera is enabled.
    c->SetEnabled(false);

    EXPECT_EQ(Camera::main(), b) << "no enabled camera is tagged: the lowest depth is main";
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
    c->SetEnabled(true);
    // The tag now beats b's lower depth. The list ignores the tag and stays sorted by depth: -1,
    // 3, 5.
    EXPECT_EQ(Camera::main(), c);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a}));
    // The component itself stays enabled; an inactive entity is enough to drop its camera from the
    // list.
    b->entity()->SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c, a}));
}

TEST_F(CameraTest, FollowCameraEasesTowardItsTarget) {
    struct Case {
        bool enabled, hasTarget, expectMoves;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& k : cases) {
        Entity* goal = Make("Goal");
        goal->transform()->SetLocalPosition({10, 2, 0});
        goal->transform()->SetLocalEulerDegrees({0, 90, 0});
        Entity* rig = Make("Rig");
        auto* f = rig->AddComponent<FollowCamera>();
        f->moveSpeed = 3.f;
        f->turnSpeed = 2.f;
        if (k.hasTarget) f->target = goal->transform();
        f->SetEnabled(k.enabled);

        StepSeconds(0.25f);
        float early = Vec3::Distance(rig->transform()->position(), goal->transform()->position());
        StepSeconds(2.f);
        float late = Vec3::Distance(rig->transform()->position(), goal->transform()->position());
        float turnLeft = Quat::Angle(rig->transform()->rotation(), goal->transform()->rotation());
        if (k.expectMoves) {
            // The rig starts about 10.2 units away (10 across, 2 up), so a quarter of a second
            // must already close more than a tenth of the gap.
            EXPECT_LT(early, 10.f * 0.9f);
            EXPECT_LT(late, 0.05f);
            EXPECT_LT(turnLeft, 1.f);
        } else {
            // Exact equality fits here, since an idle rig must not write its transform at all. The
            // 90 degrees left are the full turn it began with.
            EXPECT_EQ(rig->transform()->position(), Vec3::zero());
            EXPECT_NEAR(turnLeft, 90.f, 1e-3f);
        }
        Object::DestroyAtOnce(goal);
        Object::DestroyAtOnce(rig);
    }
}

TEST_F(CameraTest, SmoothFollowSettlesBehindAndAboveTheTarget) {
    Entity* diver = Make("Diver");
    Entity* camObj = Make("Camera");
    // Starts in front of the target and to one side, so the camera has to swing round to get
    // behind it.
    camObj->transform()->SetLocalPosition({5, 0, 5});
    auto* sf = camObj->AddComponent<SmoothFollow>();
    sf->target = diver->transform();
    sf->distance = 10.f;
    sf->height = 5.f;

    StepSeconds(6.f);
    // The resting place is the target's position, less its forward × 10, plus up × 5: (0, 5, -10).
    // Six seconds let the easing die out, so the path taken does not matter.
    ExpectNear(camObj->transform()->position(), {0, 5, -10}, 0.05f, "behind a target facing +z");
    ExpectNear(camObj->transform()->forward(), Vec3{0, -5, 10}.normalized(), 0.01f, "looks at the target");

    diver->transform()->SetLocalEulerDegrees({0, 90, 0});  // the target turns to face +x
    sf->height = 10.f;                                       // and a script raises the camera
    StepSeconds(6.f);
    // Facing +x puts "behind" at -x, hence (-10, 10, 0). The height was changed on the live
    // component, so it has to be read again while the rig runs.
    ExpectNear(camObj->transform()->position(), {-10, 10, 0}, 0.05f, "follows the turn and the new height");
}

}  // namespace
}  // namespace vk::test
