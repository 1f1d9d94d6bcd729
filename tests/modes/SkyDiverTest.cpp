// The diver: the door start, the commands only in their states, steering factors, the
// obstacle switch, the ground band and its camera points, touchdowns and the hand-overs (a
// ground fight among them).
#include <string>

#include "SkydiveFixture.h"

namespace vk::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST_F(SkydiveTest, TheDoorStartHangsReadyAtTheDropPointAndNothingMovesUntilTheJump) {
    Build({40, 60, 0});
    Wake();
    StepFrames(1);
    EXPECT_EQ(Vec3::Distance(heli->transform()->position(), Vec3{40, 60, 0}), 0.f) << "the helicopter waits at its drop point";
    EXPECT_EQ(diver->transform()->parent(), heli->transform()) << "the diver hangs as the helicopter's child";
    EXPECT_LT(Vec3::Distance(diver->transform()->position(), hold->position()), 1e-4f);
    EXPECT_TRUE(heli->isOpen) << "the door opens";
    EXPECT_TRUE(jumpButton->activeSelf());
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(diver->readyToJump());
    EXPECT_EQ(diver->currentState, States::Land) << "parked until the jump";
    const Vec3 hung = diver->transform()->position(), heliAt = heli->transform()->position();
    StepSeconds(2.f);
    EXPECT_EQ(diver->transform()->position(), hung);
    EXPECT_EQ(heli->transform()->position(), heliAt);
    EXPECT_FALSE(diver->IsRoutineRunning("Controller"));
}

// The jump counts only while ready in the door, the parachute only in free fall: a press
// anywhere else (before the jump, twice, after the landing) changes nothing.
TEST_F(SkydiveTest, JumpAndParachuteCommandsCountOnlyInTheirStates) {
    Build({40, 30, 0});
    Ready();
    diver->ParachuteButton();
    EXPECT_EQ(diver->currentState, States::Land) << "a parachute before the jump";
    StepFrames(2);
    EXPECT_FALSE(chuteButton->activeSelf() && Count("parachute_opened") > 0);

    JumpToFreeFall();
    EXPECT_EQ(Count("skydive_jump"), 1);
    diver->JumpButton();
    StepFrames(1);
    EXPECT_EQ(diver->currentState, States::FreeFall) << "a second jump in free fall";
    EXPECT_EQ(Count("skydive_jump"), 1);

    diver->ParachuteButton();
    ASSERT_TRUE(StepUntil(1.f, [&] { return diver->currentState == States::ParachuteControl; }));
    const int index = diver->cameraFollowIndex;
    diver->ParachuteButton();
    StepFrames(1);
    EXPECT_EQ(diver->currentState, States::ParachuteControl) << "a second parachute press";
    EXPECT_EQ(diver->cameraFollowIndex, index) << "the camera points did not step again";
    EXPECT_EQ(Count("parachute_opened"), 1);

    ASSERT_TRUE(StepUntil(60.f, [&] { return diver->currentState == States::Land; }));
    diver->JumpButton();
    diver->ParachuteButton();
    StepFrames(2);
    EXPECT_EQ(diver->currentState, States::Land) << "commands after the landing";
    EXPECT_EQ(Count("touchdown"), 1);
}

TEST_F(SkydiveTest, SteeringDrivesForwardByTheStickAndTurnsTowardIt) {
    Build({40, 60, 0});
    Ready();
    struct Case { float x, y, forward; const char* what; };
    for (Case c : {Case{0, 0, 0.25f, "centred: a slow glide"}, Case{0, -0.3f, 0, "pulled back: no drive"},
                   Case{0, -1, 0, "fully back"}, Case{0, 0.6f, 0.6f, "pushed: drive by the stick"},
                   Case{0.5f, 1, 1, "pushed and turning"}}) {
        const float yaw = diver->transform()->EulerDegrees().y;
        diver->Move(c.x, c.y);
        EXPECT_FLOAT_EQ(diver->horizontalValue, c.forward) << c.what;
        EXPECT_FLOAT_EQ(diver->angleX, 10.f * c.y) << c.what;
        EXPECT_FLOAT_EQ(diver->angleZ, 10.f * c.x) << c.what;
        EXPECT_NEAR(math::AngleDifference(yaw, diver->angleY), 20.f * c.x, 1e-3f) << c.what;
    }
}

TEST_F(SkydiveTest, FollowPointIndexesStayInsideTheList) {
    Build({40, 60, 0});
    Ready();
    EXPECT_EQ(diver->FollowPoint(9), follow.back());
    EXPECT_EQ(diver->FollowPoint(-2), follow.front());
    EXPECT_EQ(diver->FollowPoint(2), follow[2]);
}

TEST_F(SkydiveTest, FewerThanFourFollowPointsIsAContentError) {
    Build({40, 60, 0}, 0.f, {}, 3);
    Wake();
    StepFrames(1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("has 3 camera follow points"), std::string::npos) << log.Errors()[0];
    JumpToFreeFall();  // and still plays, clamped to the points it has
    diver->ParachuteButton();
    EXPECT_TRUE(StepUntil(1.f, [&] { return diver->currentState == States::ParachuteControl; }));
    EXPECT_LE(diver->cameraFollowIndex, 2);
}

// Something within a unit ahead, at the diver's feet or a unit above them, switches gravity
// on and the forward drive off; a clear way switches gravity off again.
TEST_F(SkydiveTest, AnObstacleAheadSwitchesGravityOnUntilTheWayIsClear) {
    Build({40, 80, 0});
    Ready();
    JumpAndOpen();
    StepFrames(2);
    ASSERT_FALSE(body->pulledByGravity) << "a clear sky";
    struct Case { float height; const char* what; };
    for (Case c : {Case{0.f, "at the feet"}, Case{1.0f, "a unit above"}}) {
        Transform* t = diver->transform();
        Entity* wall = Make("Wall");
        wall->transform()->SetPosition(t->position() + t->forward() * 0.8f + t->up() * c.height);
        wall->transform()->SetRotation(t->rotation());
        wall->AddComponent<BoxCollider>()->size = {3.f, 0.3f, 0.1f};
        StepFrames(3);
        EXPECT_TRUE(body->pulledByGravity) << c.what;
        wall->SetActive(false);
        StepFrames(2);
        EXPECT_FALSE(body->pulledByGravity) << c.what << ": clear again";
    }
}

// Within focusHitDistance of the ground the camera follows point 2 and the descent halves;
// leaving the band sends it back to point 1.
TEST_F(SkydiveTest, TheGroundBandSwitchesTheCameraPointAndBack) {
    Build({40, 80, 0});
    Ready();
    JumpAndOpen();
    StepSeconds(0.7f);  // the opening's look-at is over
    ASSERT_EQ(diver->cameraFollowIndex, 2);
    EXPECT_EQ(rig->target.get(), follow[1]);
    Place({diver->transform()->position().x, 5.f, 0});
    StepFrames(2);
    EXPECT_TRUE(diver->isFocusOn);
    EXPECT_EQ(diver->cameraFollowIndex, 3);
    EXPECT_EQ(rig->target.get(), follow[2]);
    Place({diver->transform()->position().x, 30.f, 0});
    StepFrames(2);
    EXPECT_FALSE(diver->isFocusOn);
    EXPECT_EQ(diver->cameraFollowIndex, 2);
    EXPECT_EQ(rig->target.get(), follow[1]);
}

TEST_F(SkydiveTest, TheDescentDriveHalvesInTheGroundBand) {
    Build({40, 80, 0});
    Ready();
    JumpAndOpen();
    diver->verticalSpeed = 4.f;
    auto sinkAt = [&](float height) {
        Place({40, height, 0});
        StepSeconds(1.f);
        return -body->velocity().y;
    };
    const float high = sinkAt(60.f), low = sinkAt(7.5f);
    EXPECT_GT(high, 1.8f * low) << "sink " << high << " high, " << low << " in the band";
}

// Straight from free fall: the mission completes, the rig follows point 0, and there is no
// hand-over; the shaken point keeps its last offset, within shakeAmount of where it was.
TEST_F(SkydiveTest, ATouchdownFromFreeFallCompletesWithoutAHandOver) {
    Build({40, 12, 0});
    diver->jumpForce = 1.f;
    Ready();
    const Vec3 before = follow[2]->localPosition();
    JumpToFreeFall();
    EXPECT_EQ(diver->horizontalValue, 0.f) << "no forward drive in the first fall";
    ASSERT_TRUE(StepUntil(5.f, [&] { return diver->currentState == States::Land; }));
    const Event* down = First("touchdown");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->fields.find("where")->asString(), "ground");
    EXPECT_FALSE(ui->entity()->activeSelf()) << "the skydive UI hides as the mission completes";
    EXPECT_FALSE(jumpButton->activeSelf());
    EXPECT_EQ(diver->transform()->parent(), nullptr);
    StepSeconds(4.f);
    EXPECT_EQ(rig->target.get(), follow[0]);
    EXPECT_EQ(Count("handover"), 0);
    EXPECT_TRUE(diver->entity()->activeSelf());
    const Vec3 after = follow[2]->localPosition();
    EXPECT_NE(after, before) << "the last random offset stays";
    EXPECT_LE(Vec3::Distance(after, before), diver->shakeAmount + 1e-5f);
}

// A ground phase that is a fight decides the mission: the touchdown under the parachute does
// not complete it (the skydive UI stays until the hand-over hides it), and with no cover to
// walk to the diver hands over where it landed, after the fade.
TEST_F(SkydiveTest, AGroundFightHandsOverWithoutCompletingTheMission) {
    Build({40, 14, 0}, 60.f, {40, 0, 0});
    diver->jumpForce = 1.f;
    diver->isTargetCover = true;
    diver->isGroundFight = true;  // and no GroundTarget in the scene
    Ready();
    JumpAndOpen();
    ASSERT_TRUE(StepUntil(30.f, [&] { return Count("touchdown") > 0; }));
    StepFrames(2);
    EXPECT_TRUE(ui->entity()->activeSelf()) << "the touchdown did not complete the mission";
    const Vec3 landed = diver->transform()->position();
    ASSERT_TRUE(StepUntil(6.f, [&] { return Count("handover") > 0; })) << "no way to the cover still hands over";
    EXPECT_GE(First("handover")->time - First("touchdown")->time, 3.f - kFrame * 2);
    EXPECT_LT(Vec3::Distance(diver->transform()->position(), landed), 0.5f);
    EXPECT_FALSE(ui->entity()->activeSelf());
}

// After a landing under the parachute: on the target with isTargetCover the diver walks to
// the cover point, crouches, and hands over 3 s after arriving; otherwise the fade comes 2 s
// after touchdown and the hand-over a second later.
struct HandOverCase {
    bool onPad;
    bool cover;
    float minDelay, maxDelay;
    const char* what;
};

class SkydiveHandOver : public SkydiveTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(SkydiveHandOver, ComesAfterTheCoverWalkOrThreeSecondsAfterTouchdown) {
    const HandOverCase c = GetParam();
    Build({40, 14, 0}, c.onPad ? 60.f : 0.f, {40, 0, 0});
    diver->jumpForce = 1.f;
    diver->isTargetCover = c.cover;
    Entity* spot = Make("CoverSpot");
    spot->transform()->SetPosition({40, 0, 8});
    Make("CoverTarget")->AddComponent<::SkyDiver::GroundTarget>()->target = spot->transform();
    Ready();
    JumpAndOpen();
    ASSERT_TRUE(StepUntil(30.f, [&] { return Count("handover") > 0; }));
    const Event* down = First("touchdown");
    const Event* over = First("handover");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->fields.find("where")->asString(), c.onPad ? "target" : "ground");
    EXPECT_EQ(diver->isTargetSuccess, c.onPad);
    EXPECT_GE(over->time - down->time, c.minDelay);
    EXPECT_LE(over->time - down->time, c.maxDelay);
    if (c.onPad && c.cover) { EXPECT_LT(Vec3::Distance(diver->transform()->position(), spot->transform()->position()), 0.5f); }
    EXPECT_FALSE(diver->entity()->activeSelf()) << "the diver leaves the stage";
}

INSTANTIATE_TEST_SUITE_P(Landings, SkydiveHandOver,
    ::testing::Values(HandOverCase{false, true, 3.f - kFrame * 2, 3.f + kFrame * 2, "on the ground"},
                      HandOverCase{true, false, 3.f - kFrame * 2, 3.f + kFrame * 2, "on the target without cover"},
                      HandOverCase{true, true, 4.f, 10.f, "on the target, to cover"}),
    [](const auto& info) { return std::string(info.param.onPad ? "Target" : "Ground") + (info.param.cover ? "Cover" : "NoCover"); });

}  // namespace
}  // namespace vk::test
