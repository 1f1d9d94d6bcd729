// The swimmer: the walking and swimming speeds (never negative), a centred stick, the desktop
// keys on the stick, the exit that cannot fire twice, a mine after the exit, and the bobbing of
// a floater.
#include <SDL_scancode.h>

#include <cmath>

#include "WorldFixture.h"
#include "modes/Floater.h"
#include "modes/SwimingContol.h"
#include "platform/input/InputFeed.h"
#include "platform/input/Joystick.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"

namespace vk::test {
namespace {

// Drives the swimmer over a flat navigation plane and checks what reaches its agent, its flags and
// the trace. SetUp puts one goal 20 units ahead and one 20 units behind, wires them to the swimmer
// and records the name of each traced event. The tests then set the stick value, feed key events
// or hand a collider straight to OnTriggerEntered, and read the agent's speed and destination or
// count the events. ActiveWalkControl puts the swimmer in walking mode and DeactiveRootMotion in
// swimming mode, so a test picks its mode before it steers.
class Swimmer : public WorldTest {
protected:
    void SetUp() override {
        world.SetTraceSink([this](const std::string& e, const Value&) { events.push_back(e); });
        Entity* water = Make("Water");
        auto* src = water->AddComponent<NavMeshSource>();
        src->shape = NavMeshSource::Shape::Plane;
        src->size = {60, 0, 60};
        ahead = Make("Ahead")->transform();
        ahead->SetPosition({0, 0, 20});
        behind = Make("Behind")->transform();
        behind->SetPosition({0, 0, -20});
        Entity* go = Make("Swimmer");
        // Kept inactive until the agent and both goals are assigned, so nothing on the swimmer
        // runs with those pointers unset.
        go->SetActive(false);
        go->tag = "Player";
        agent = go->AddComponent<NavAgent>();
        swimmer = go->AddComponent<SwimingContol>();
        swimmer->agent = agent;
        swimmer->destPoint = ahead;
        swimmer->destPoint2 = behind;
        go->SetActive(true);
        // Built once the plane exists, and before the first frame, so the agent has a surface when
        // it starts to move.
        ASSERT_TRUE(NavMesh::Build());
        StepFrames(1);
    }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
    // Makes a box whose tag decides how the swimmer reacts to it: "EntryPoint" is the exit and
    // "Metal" a mine. The tests pass it to OnTriggerEntered themselves, so no physical overlap is
    // needed.
    Collider* Tagged(const std::string& name, const std::string& tag, Vec3 at) {
        Entity* e = Make(name);
        e->tag = tag;
        e->transform()->SetPosition(at);
        return e->AddComponent<BoxCollider>();
    }
    std::vector<std::string> events;
    Transform* ahead = nullptr;
    Transform* behind = nullptr;
    NavAgent* agent = nullptr;
    SwimingContol* swimmer = nullptr;
};

// Forward above 0.2 gets +2, backward below −0.2 gets +3, and weak backward input stops
// the swimmer instead of handing the agent a negative speed.
TEST(SwimSpeed, WalkingSpeedByStick) {
    struct Case { float y, speed; };
    // Both limits are strict: 0.2 stays 0.2 and -0.2 gives 0, while 0.21 jumps to 2.21. Backward
    // speed is 3 + y, so -0.21 gives 2.79 and a full pull only 2.
    for (Case c : {Case{0.1f, 0.1f}, Case{0.2f, 0.2f}, Case{0.21f, 2.21f}, Case{1.f, 3.f}, Case{-0.05f, 0.f},
                   Case{-0.2f, 0.f}, Case{-0.21f, 2.79f}, Case{-1.f, 2.f}})
        EXPECT_FLOAT_EQ(SwimingContol::WalkSpeed(c.y), c.speed) << "stick " << c.y;
}

TEST_F(Swimmer, WalkingFollowsTheStickAndACentredStickChangesNothing) {
    swimmer->ActiveWalkControl();
    swimmer->yPlayerValue = 0.5f;
    swimmer->DoWalk();
    EXPECT_FLOAT_EQ(agent->speed, 2.5f);
    EXPECT_EQ(agent->destination(), ahead->position());
    swimmer->yPlayerValue = -0.1f;
    swimmer->DoWalk();
    EXPECT_FLOAT_EQ(agent->speed, 0.f) << "weak backward input stops, never a negative speed";
    EXPECT_EQ(agent->destination(), behind->position());
    swimmer->yPlayerValue = 0.f;
    swimmer->DoWalk();
    EXPECT_FLOAT_EQ(agent->speed, 0.f);
    // The goal is the telling check here: it is still the point behind, so a zero stick was not
    // taken as forward input.
    EXPECT_EQ(agent->destination(), behind->position()) << "a centred stick keeps the last goal and speed";
}

TEST_F(Swimmer, PullingBackWhileSwimmingStopsTheSwimmer) {
    swimmer->DeactiveRootMotion();  // in the water
    // The walking rule would turn -0.6 into 3 - 0.6 = 2.4, so a speed of 0 shows that swimming
    // treats a backward stick differently.
    swimmer->yPlayerValue = -0.6f;  // easing back from a pulled stick
    StepFrames(1);
    // The value may ease during the frame; it must still be negative for the speed check to cover
    // a pulled stick.
    EXPECT_LT(swimmer->yPlayerValue, 0.f);
    EXPECT_FLOAT_EQ(agent->speed, 0.f);
    EXPECT_EQ(Count("swim_started"), 1);
}

// On a desktop the movement keys hold the swim stick, but only while the stick is on screen.
TEST_F(Swimmer, TheMovementKeysHoldTheStickWhileItIsShown) {
    Entity* stickObject = Make("Stick");
    auto* stick = stickObject->AddComponent<Joystick>();
    swimmer->joyStick = stick;
    struct Case { int key; const char* name; float x, y; };
    for (Case c : {Case{SDL_SCANCODE_W, "W", 0, 1}, Case{SDL_SCANCODE_UP, "up arrow", 0, 1}, Case{SDL_SCANCODE_S, "S", 0, -1},
                   Case{SDL_SCANCODE_A, "A", -1, 0}, Case{SDL_SCANCODE_RIGHT, "right arrow", 1, 0}}) {
        SCOPED_TRACE(c.name);
        // The key goes down while the stick is hidden and is not pressed again once it shows, so
        // the stick has to pick up a key that is already held.
        stickObject->SetActive(false);
        InputFeed::KeyEvent(c.key, true);
        StepFrames(30);
        EXPECT_EQ(swimmer->x, 0.f) << "a hidden stick ignores the keys";
        EXPECT_EQ(swimmer->y, 0.f);
        stickObject->SetActive(true);
        // Half a second at 60 frames a second leaves the stick time to ease to its end value
        // before the comparison.
        StepFrames(30);
        EXPECT_NEAR(swimmer->x, c.x, 1e-3f);
        EXPECT_NEAR(swimmer->y, c.y, 1e-3f);
        InputFeed::KeyEvent(c.key, false);
        // Lets the stick settle at the centre, as the next key starts by expecting zero on both
        // axes.
        StepFrames(30);
        EXPECT_NEAR(swimmer->x, 0.f, 1e-3f) << "released, the stick recentres";
        EXPECT_NEAR(swimmer->y, 0.f, 1e-3f);
    }
    swimmer->DeactiveRootMotion();  // in the water: W swims
    InputFeed::KeyEvent(SDL_SCANCODE_W, true);
    StepFrames(120);
    // No frame runs between the release and the check, so the speed is still the one reached with
    // W held. The release also keeps the key from staying down in the shared input state.
    InputFeed::KeyEvent(SDL_SCANCODE_W, false);
    EXPECT_GT(agent->speed, 0.5f);
}

TEST_F(Swimmer, TheExitIsDestroyedOnEntryAndAMineAfterItChangesNothing) {
    Collider* exit = Tagged("Exit", "EntryPoint", {0, 0, 3});
    Collider* mine = Tagged("Mine", "Metal", {0, 0, 5});
    swimmer->DeactiveRootMotion();
    swimmer->OnTriggerEntered(exit);
    EXPECT_TRUE(swimmer->isClimb);
    EXPECT_FALSE(agent->enabled());
    // Taken while the exit still exists: the Ref turns false once the entity is destroyed, whereas
    // the raw exit pointer must not be used after the next frame.
    Ref<Entity> exitRef = exit->entity();
    StepFrames(1);
    EXPECT_FALSE(exitRef) << "the exit is gone, so it cannot fire twice";
    swimmer->OnTriggerEntered(mine);
    // A mine that goes off is deactivated, so one still active was ignored.
    EXPECT_TRUE(mine->entity()->activeSelf()) << "a mine after the exit stays";
    EXPECT_EQ(Count("swim_exit"), 1);
    EXPECT_EQ(Count("metal_touched"), 0);
    // Completion is a delayed call, still waiting at this point.
    EXPECT_TRUE(swimmer->IsCallPending("GameCompletePopUp"));
}

TEST_F(Swimmer, AMineExplodesAndTheExitAfterItChangesNothing) {
    Collider* mine = Tagged("Mine", "Metal", {0, 0, 5});
    Collider* exit = Tagged("Exit", "EntryPoint", {0, 0, 3});
    swimmer->OnTriggerEntered(mine);
    EXPECT_FALSE(mine->entity()->activeSelf());
    // The failure runs as a routine, and the exit is entered while it is still running; the exit
    // must not turn the failure into a climb.
    EXPECT_TRUE(swimmer->IsRoutineRunning("GameFailed"));
    swimmer->OnTriggerEntered(exit);
    EXPECT_FALSE(swimmer->isClimb);
    EXPECT_EQ(Count("metal_touched"), 1);
    EXPECT_EQ(Count("swim_exit"), 0);
}

TEST_F(Swimmer, AFloaterBobsAboutWhereItStarted) {
    Entity* buoy = Make("Buoy");
    buoy->transform()->SetPosition({3, 1, 4});
    auto* f = buoy->AddComponent<Floater>();
    StepFrames(1);
    // The floater took its starting position as the centre of the motion, so the height below is
    // measured from 1.
    ASSERT_EQ(f->posOffset, (Vec3{3, 1, 4}));
    for (int i = 0; i < 200; ++i) {
        StepFrames(1);
        // The swing is 0.5 either way with a period of 2 s: height 1.5 at 0.5 s, and 0.5 at 1.5 s.
        // The 200 frames cover more than one full period.
        const float expected = 1.f + std::sin(Time::fixedTime * math::PI) * 0.5f;
        ASSERT_NEAR(buoy->transform()->position().y, expected, 1e-4f) << "at " << Time::fixedTime;
        ASSERT_EQ(buoy->transform()->position().x, 3.f);
    }
}

}  // namespace
}  // namespace vk::test
