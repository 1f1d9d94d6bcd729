// The skydive helicopter: its climb and flight at speed × fixed step a frame, the diver
// riding along as its child, the door restart and the single rotor routine.
#include "SkydiveFixture.h"

namespace vk::test {
namespace {

// Checks the helicopter by building it in code and stepping frames. SetUp hangs one blade and one
// door under the helicopter and sets a drop point at height 40, turned 90 degrees. Flight tests
// call Fly and follow currentState through Fly to Jump, while the door and rotor tests call
// OpenDoor or WingsRotation directly and read the part's local angle. Speed is read from the
// component, so the expected distances follow its value.
class SkydiveHelicopter : public WorldTest {
protected:
    void SetUp() override {
        Entity* drop = Make("Drop");
        drop->transform()->SetPosition({30, 40, 0});
        drop->transform()->SetEulerDegrees({0, 90, 0});
        go = Make("Helicopter");
        heli = go->AddComponent<::SkyDiver::SkyDiverHelicopter>();
        heli->targetPostion = drop->transform();
        blade = Make("Blade", go->transform())->transform();
        heli->wings.push_back({"main", blade, {0, 120, 0}});
        door = Make("Door", go->transform())->transform();
        heli->doors.push_back({"left", door, {0, 100, 0}, {0, 0, 0}});
    }
    Entity* go = nullptr;
    ::SkyDiver::SkyDiverHelicopter* heli = nullptr;
    Transform* blade = nullptr;
    Transform* door = nullptr;
};

TEST_F(SkydiveHelicopter, AtTheDropHeightTheClimbIsOverAtOnce) {
    go->transform()->SetPosition({0, 40, 0});
    heli->Fly();
    StepSeconds(2.5f);
    StepFrames(2);
    // The helicopter starts at the drop's own height, so there is nothing to gain and the climb
    // goal stays at 40.
    EXPECT_EQ(heli->upPosition, (Vec3{0, 40, 0}));
    EXPECT_EQ(heli->currentState, ::SkyDiver::SkyDiverHelicopter::States::Target);
}

TEST_F(SkydiveHelicopter, FliesSpeedTimesTheFixedStepEachFrameAndEndsAtTheDropPoint) {
    go->transform()->SetPosition({0, 0, 0});
    Entity* rider = Make("Diver", go->transform());
    rider->transform()->SetLocalPosition({-1.2f, 0.9f, 0.2f});
    heli->Fly();
    ASSERT_TRUE(StepUntil(3.f, [&] { return heli->currentState == ::SkyDiver::SkyDiverHelicopter::States::Fly; }));
    // From height 0 to a drop at 40, the climb goal is 20.
    EXPECT_EQ(heli->upPosition, (Vec3{0, 20, 0})) << "straight up half the height";
    StepFrames(1);
    // Measured one frame into the Fly state, so all ten frames that follow are level-speed flight
    // and none belong to the climb.
    const Vec3 a = go->transform()->position();
    StepFrames(10);
    EXPECT_NEAR(Vec3::Distance(a, go->transform()->position()), 10 * heli->speed * Time::fixedDeltaTime, 1e-3f);
    ASSERT_TRUE(StepUntil(30.f, [&] { return heli->currentState == ::SkyDiver::SkyDiverHelicopter::States::Jump; }));
    EXPECT_LT(Vec3::Distance(go->transform()->position(), {30, 40, 0}), 1e-3f);
    EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::Euler(0, 90, 0)), 0.01f) << "the drop point's heading";
    EXPECT_LT(Vec3::Distance(rider->transform()->position(), go->transform()->TransformPoint({-1.2f, 0.9f, 0.2f})), 1e-3f)
        << "the diver aboard moves and turns with the helicopter";
    EXPECT_FALSE(heli->isWingsRotate) << "the rotors stop at the drop point";
}

TEST_F(SkydiveHelicopter, OpeningTheDoorAgainRestartsFromTheFarEndAngle) {
    heli->OpenDoor(true);
    StepFrames(60);
    const float halfway = door->LocalEulerDegrees().y;
    // The first run must be well past 20 degrees, or a door that simply carried on could not be
    // told from one that restarted.
    ASSERT_GT(halfway, 20.f);
    heli->OpenDoor(true);
    StepFrames(1);
    // One step is 100 × speed / 60 / 20 degrees, so two steps allow speed / 6 degrees.
    EXPECT_LE(door->LocalEulerDegrees().y, 2 * 100.f * heli->speed / 60.f / 20.f + 1e-3f) << "back near the closed angle: two steps of the new run";
    EXPECT_TRUE(heli->IsRoutineRunning("AutomaticDoorSystem"));
}

TEST_F(SkydiveHelicopter, StartingTheRotorsTwiceTurnsTheBladesByOneRoutine) {
    heli->WingsRotation(true);
    heli->WingsRotation(true);
    StepFrames(1);
    const float start = blade->LocalEulerDegrees().y;
    StepFrames(30);
    // One routine turns 120 / 60 = 2 degrees a frame, 60 over 30 frames; two routines would give
    // 120.
    EXPECT_NEAR(math::AngleDifference(start, blade->LocalEulerDegrees().y), 30 * 120.f / 60.f, 0.5f);
    heli->WingsRotation(false);
    const float stopping = blade->LocalEulerDegrees().y;
    StepFrames(10);
    // Ten more frames of turning would give 20 degrees; only 2 are allowed, the single step
    // already under way.
    EXPECT_NEAR(math::AngleDifference(stopping, blade->LocalEulerDegrees().y), 120.f / 60.f, 0.05f)
        << "one more turn after the stop";
}

}  // namespace
}  // namespace vk::test
