// The player's small view helpers: the hand-and-head aiming of the spray, the drag-to-turn
// model viewer and the display spinner.
#include "platform/anim/AnimFixture.h"
#include "platform/ui/UiFixture.h"
#include "player/DragHandler.h"
#include "player/GunRotationcontroller.h"
#include "player/IKHandler.h"

namespace vk::test {
namespace {

// The two equal keys hold the head at zero rotation, so a turn of the head must come from IK. The
// base layer has ikPass on, which asks the animator for an IK pass on that layer.
const char* kBodyController = R"({
  "clips": [ { "name": "Idle", "length": 1, "loop": true, "tracks": {
      "Head": { "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]] } } } ],
  "layers": [ { "name": "Base Layer", "ikPass": true, "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })";

TEST_F(AnimTest, WhileActiveTheIKHandlerTurnsTheHeadToItsTargetAndRaisesTheHandToItsHeight) {
    // The shared instance is static and the first handler started keeps it, so one left by an
    // earlier test would hold the place.
    IKHandler::SharedInstance = {};
    Body b = MakeBody(kBodyController);
    // The arm rests reaching forward and down, so a new hand height shows as a new aim.
    b.lowerArm->SetLocalPosition({0, -0.2f, 0.3f});
    b.hand->SetLocalPosition({0, -0.2f, 0.3f});
    auto* ik = b.root->AddComponent<IKHandler>();
    Entity* look = Make("LookHere");
    Entity* reach = Make("ReachHere");
    ik->headTarget = look->transform();
    ik->handTarget = reach->transform();
    StepFrames(1);
    EXPECT_EQ(IKHandler::SharedInstance.get(), ik);
    EXPECT_EQ(ik->anim.get(), b.animator);
    Make("Second")->AddComponent<IKHandler>();
    StepFrames(1);
    EXPECT_EQ(IKHandler::SharedInstance.get(), ik) << "the first one started stays the shared one";

    // Taken in the resting pose, before IK moves anything; both the goal and the checks for an
    // unchanged hand are built on these.
    const Vec3 shoulder = b.upperArm->position();
    const Vec3 restHand = b.hand->position();
    // Placing the target 3 units sideways at head height makes the expected view direction exactly
    // {1, 0, 0}.
    look->transform()->SetPosition(b.head->position() + Vec3{3, 0, 0});
    reach->transform()->SetPosition({5, shoulder.y + 0.4f, -7});  // only its height counts
    // The targets are already set here, which shows that setting them alone moves nothing until
    // OnActiveIK(true).
    StepFrames(2);
    EXPECT_NEAR(b.head->forward().z, 1.f, 1e-3f) << "inactive: the head keeps the pose";
    EXPECT_LT(Vec3::Distance(b.hand->position(), restHand), 1e-3f);
    EXPECT_FALSE(b.animator->applyRootMotion);

    // The one call switches both the IK and the animator's root motion, which was off until now.
    ik->OnActiveIK(true);
    StepFrames(2);
    EXPECT_TRUE(ik->IsIKActive);
    EXPECT_TRUE(b.animator->applyRootMotion);
    EXPECT_NEAR(Vec3::Angle(b.head->forward(), {1, 0, 0}), 0.f, 1.f) << "the head looks at its target";
    // The goal keeps the resting hand's x and z and takes its height from the target. Following
    // the whole target would aim the arm towards {5, -7} instead.
    Vec3 goal{restHand.x, shoulder.y + 0.4f, restHand.z};
    // Directions are compared, not positions, so the check does not depend on whether the arm is
    // long enough to reach the goal.
    EXPECT_NEAR(Vec3::Angle(b.hand->position() - shoulder, goal - shoulder), 0.f, 1.f) << "the arm aims at the raised goal";

    ik->OnActiveIK(false);
    // With IK off, the animation and the resting arm show again; nothing of the raised pose may
    // remain.
    StepFrames(2);
    EXPECT_NEAR(b.head->forward().z, 1.f, 1e-3f);
    EXPECT_LT(Vec3::Distance(b.hand->position(), restHand), 1e-3f);
}

class ViewerTest : public UiTest {};

TEST_F(ViewerTest, DraggingTheViewerTurnsTheModelByTheWholeDrag) {
    UiRect* canvas = MakeCanvas("C");
    Entity* area = Box("Viewer", canvas, {640, 360}, {1280, 720})->entity();
    auto* viewer = area->AddComponent<DragHandler>();
    // The probe sits on the same entity and records the deltas delivered there. The expected turn
    // is summed from those, not from the pointer positions above.
    auto* probe = area->AddComponent<PointerProbe>();
    Entity* model = Make("Gun");
    viewer->rotateObject = model;
    viewer->speed = 3.f;
    UI::PointerDown(0, {100, 100});
    StepFrames(1);
    for (Vec2 p : {Vec2{130, 110}, Vec2{150, 90}, Vec2{150, 60}}) {
        UI::PointerMove(0, p);
        StepFrames(1);
    }
    UI::PointerUp(0, {150, 60});
    StepFrames(1);
    Vec2 sum;
    for (auto& e : probe->events)
        if (e.kind == std::string("begin") || e.kind == std::string("drag") || e.kind == std::string("end")) sum += e.delta;
    // With no movement along one axis, the check for that axis would pass without testing
    // anything.
    ASSERT_TRUE(sum.x != 0.f && sum.y != 0.f) << "the drag moved both ways";
    // Each delta is scaled by one frame's 1/60 s and the speed 3, so 50 units of drag make 2.5
    // degrees.
    Vec2 want = sum * (1.f / 60.f) * 3.f;
    EXPECT_NEAR(viewer->deltaOfPointer.x, want.x, 1e-4f);
    EXPECT_NEAR(viewer->deltaOfPointer.y, want.y, 1e-4f);
    EXPECT_LT(Quat::Angle(model->transform()->localRotation(), Quat::Euler(want.y, -want.x, 0)), 0.01f)
        << "pitch from the vertical drag, yaw against the horizontal";
}

TEST_F(WorldTest, TheDisplaySpinnerTurnsSixtyDegreesASecondAboutItsOwnUp) {
    Entity* go = Make("Display");
    // The tilt makes the object's own up differ from the world's, so a spin about the wrong axis
    // would show.
    go->transform()->SetRotation(Quat::Euler(20, 0, 30));
    Quat start = go->transform()->rotation();
    go->AddComponent<GunRotationcontroller>();
    StepSeconds(1.5f);
    // 1.5 s at 60 degrees a second make 90. Multiplying on the right applies that turn in the
    // object's own axes.
    EXPECT_LT(Quat::Angle(go->transform()->rotation(), start * Quat::AngleAxis(90.f, Vec3::up())), 0.5f);
}

}  // namespace
}  // namespace vk::test
