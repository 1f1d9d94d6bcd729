// Rigid bodies: falling and resting, kinematic following, freezes, force modes, drag,
// placement by script, sleep, explosions, and the designer fields read from scene files.
#include <cmath>

#include "PhysicsTestSupport.h"

namespace vk::test {
namespace {

// Adds nothing to the shared fixture; TEST_F takes the class name as the suite name, so these
// cases are reported as a group of their own.
class PhysicsRigidbodyTest : public PhysicsTest {};

TEST_F(PhysicsRigidbodyTest, FallsAndComesToRestOnStaticBox) {
    // Centre at -0.5 with a height of 1 puts the top face at y = 0, the level the resting heights
    // in these tests are worked out from.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* crate = Box("Crate", {0, 4, 0});
    Rigidbody* rb = Body(crate);

    StepSeconds(0.3f);
    EXPECT_LT(crate->transform()->position().y, 4.f) << "a dynamic body drives its transform";
    EXPECT_LT(rb->velocity().y, -1.f);

    StepSeconds(4.f);
    // Resting on the ground's top face: the crate's centre half a unit above it.
    ExpectNear(crate->transform()->position(), {0, 0.5f, 0}, 0.02f, "resting place");
    EXPECT_LT(rb->velocity().length(), 0.05f);
    EXPECT_LT(Quat::Angle(crate->transform()->rotation(), Quat::identity()), 1.f);
}

TEST_F(PhysicsRigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Entity* pusher = Box("Pusher", {-3, 0.5f, 0});
    Rigidbody* kin = Body(pusher);
    kin->kinematic = true;
    Entity* crate = Box("Crate", {0, 0.5f, 0});
    Body(crate);
    StepSeconds(0.5f);
    // Read after half a second of settling, so any small shift while the crate finds its rest is
    // not counted as pushing.
    float crateStart = crate->transform()->position().x;

    // 120 moves of 0.05 carry the pusher 6 units, from x = -3 to 3. Its leading face starts at
    // -2.5 and the crate's near face at -0.5, so they meet after about 40 frames and the crate is
    // pushed for the rest of the run.
    for (int i = 0; i < 120; ++i) {  // 2 s at 3 units per second along x
        pusher->transform()->Translate({3.f / 60.f, 0, 0}, Space::World);
        StepFrames(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 3.f, 1e-4f) << "nothing moves a kinematic body but its transform";
    // The tolerance is a little over one frame's move of 0.05: a frame of 1/60 s is shorter than a
    // physics step of 0.02 s, so the body may trail the transform by a frame.
    EXPECT_NEAR(kin->position().x, 3.f, 0.06f) << "the body follows its transform each step";
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "gravity does not pull a kinematic body";
    EXPECT_GT(crate->transform()->position().x, crateStart + 2.f) << "the crate in its path was pushed along";
}

// Each case gives a box in open air one push and one twist, then compares ten steps of movement
// and the remaining spin with per-axis flags. An axis whose flag is 0 is left unchecked, so a row
// states just what its freeze promises.
TEST_F(PhysicsRigidbodyTest, FrozenAxesHold) {
    using C = BodyFreeze;
    struct Case {
        const char* name;
        C constraints;
        Vec3 impulse;       // given once
        Vec3 torqueImpulse; // given once
        Vec3 staysPut;      // 1 on position axes that must not change
        Vec3 noSpin;        // 1 on rotation axes that must not turn
        Vec3 spins;         // 1 on rotation axes that must turn
    };
    const Case cases[] = {
        {"position y frozen: gravity does nothing", C::FreezePositionY, {}, {}, {0, 1, 0}, {}, {}},
        {"position x frozen: a sideways shove does nothing", C::FreezePositionX, {5, 0, 5}, {}, {1, 0, 0}, {}, {}},
        {"all rotation frozen: a twist does nothing", C::FreezeRotation, {}, {3, 3, 3}, {}, {1, 1, 1}, {}},
        {"rotation y frozen: spins about x only", C::FreezeRotationY | C::FreezeRotationZ, {}, {3, 3, 0}, {}, {0, 1, 1}, {1, 0, 0}},
        {"everything frozen", C::FreezeAll, {5, 5, 5}, {3, 3, 3}, {1, 1, 1}, {1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* go = Box(c.name, {0, 10, 0});
        Rigidbody* rb = Body(go);
        // Without this, drag would wear the spin down over the ten steps and blur the check that a
        // free axis keeps turning.
        rb->angularDrag = 0.f;
        rb->constraints = c.constraints;
        StepPhysics(1);
        // Taken after the first step and before the push, so the movement measured is what the
        // following ten steps add.
        Vec3 start = go->transform()->position();
        rb->AddForce(c.impulse, ForceKind::Impulse);
        rb->AddTorque(c.torqueImpulse, ForceKind::Impulse);
        StepPhysics(10);
        Vec3 moved = go->transform()->position() - start;
        Vec3 spin = rb->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            if (c.staysPut[axis] > 0) {
                EXPECT_NEAR(moved[axis], 0.f, 1e-5f) << "position axis " << axis;
            }
            if (c.noSpin[axis] > 0) {
                EXPECT_NEAR(spin[axis], 0.f, 1e-5f) << "rotation axis " << axis;
            }
            if (c.spins[axis] > 0) {
                EXPECT_GT(std::fabs(spin[axis]), 0.1f) << "rotation axis " << axis;
            }
        }
        // Zero spin at the end does not prove the box never turned, so the orientation is checked
        // too. The case that leaves x free is skipped here, since it is meant to turn.
        if (HasAll(c.constraints, C::FreezeRotation)) {
            EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::identity()), 1e-3f);
        }
        // Every case places its box at the same spot, and one frozen in y would still be hanging
        // there to collide with the next.
        Object::DestroyAtOnce(go);
    }
}

// Runs each mode twice on a fresh ball, first as a push and then as a twist, and compares the
// speed gained with the formula for that mode. A mass of 2 keeps the modes that divide by mass
// apart from those that do not.
TEST_F(PhysicsRigidbodyTest, ForceKindsChangeVelocityAsPhysicsSays) {
    // Mass 2, no gravity or drag, one step of 0.02 s; the push is 10 units along x.
    struct Case {
        ForceKind mode;
        float expected;  // velocity after the push, whatever number of steps follow
    };
    // The rows work out to 0.1, 0.2, 5 and 10, far enough apart for the 1e-4 tolerance to catch
    // one mode being treated as another.
    const Case cases[] = {
        {ForceKind::Force, 10.f / 2.f * 0.02f},  // F/m × dt
        {ForceKind::Acceleration, 10.f * 0.02f}, // a × dt
        {ForceKind::Impulse, 10.f / 2.f},        // J/m
        {ForceKind::VelocityChange, 10.f},       // Δv
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Entity* go = Make("Puck");
        go->AddComponent<SphereCollider>();
        Rigidbody* rb = Body(go, 2.f, false);
        rb->AddForce({10, 0, 0}, c.mode);
        // Were the push repeated on all five steps, Force would end at 0.5 instead of 0.1.
        StepPhysics(5);  // a Force or Acceleration lasts one step only
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 0.f, 1e-6f);
        // Torque modes follow the same rules; a unit ball of mass 2 has inertia 2/5 m r² = 0.2.
        rb->SetVelocity({});
        rb->angularDrag = 0.f;
        StepPhysics(1);
        rb->AddTorque({0, 1, 0}, c.mode);
        StepPhysics(3);
        // The 0.25 is the radius squared, for a radius of 0.5.
        float inertia = 0.4f * 2.f * 0.25f;
        // Gives 0.1 for Force, 0.02 for Acceleration, 5 for Impulse and 1 for VelocityChange,
        // since the twist is 1 about y.
        float expectedSpin = c.mode == ForceKind::Force ? 0.02f / inertia
                             : c.mode == ForceKind::Acceleration ? 0.02f
                             : c.mode == ForceKind::Impulse ? 1.f / inertia
                                                             : 1.f;
        // The tolerance grows with the expected spin: 0.01 for the impulse's 5, and 0.002 for the
        // others.
        EXPECT_NEAR(rb->angularVelocity().y, expectedSpin, 2e-3f * std::max(1.f, expectedSpin));
        Object::DestroyAtOnce(go);
    }
}

TEST_F(PhysicsRigidbodyTest, RelativeForceUsesTheBodysAxes) {
    Entity* go = Make("Turned");
    go->transform()->SetRotation(Quat::Euler(0, 90, 0));  // forward is +x now
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, 1.f, false);
    // Taken in world axes this push would give (0, 0, 4), so the expected (4, 0, 0) shows that the
    // body's rotation was applied.
    rb->AddRelativeForce({0, 0, 4}, ForceKind::VelocityChange);
    StepPhysics(1);
    ExpectNear(rb->velocity(), {4, 0, 0}, 1e-4f);
}

TEST_F(PhysicsRigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    Entity* go = Make("Sled");
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, 1.f, false);
    rb->drag = 2.f;
    rb->SetVelocity({10, 0, 0});
    StepPhysics(25);
    // Dividing by 1.04 on each of 25 steps leaves about 3.75. Multiplying by 0.96 a step would
    // leave about 3.60, and exact exponential decay about 3.68, so the 0.02 tolerance tells the
    // three apart.
    EXPECT_NEAR(rb->velocity().x, 10.f / std::pow(1.f + 2.f * 0.02f, 25.f), 0.02f);
}

// One crate goes through four phases in a row, each starting from the state the last one left, so
// the order of the phases matters.
TEST_F(PhysicsRigidbodyTest, DesignerFieldsChangedDuringPlayTakeEffect) {
    Entity* go = Box("Crate", {0, 10, 0});
    Rigidbody* rb = Body(go);
    rb->pulledByGravity = false;
    StepSeconds(0.5f);
    EXPECT_NEAR(go->transform()->position().y, 10.f, 1e-4f) << "no gravity, no fall";

    rb->pulledByGravity = true;
    StepSeconds(0.5f);
    EXPECT_LT(go->transform()->position().y, 9.f) << "gravity switched on";

    rb->kinematic = true;
    float y = go->transform()->position().y;
    StepSeconds(0.5f);
    EXPECT_NEAR(go->transform()->position().y, y, 1e-4f) << "kinematic bodies hang where their transform is";

    rb->kinematic = false;
    StepSeconds(0.3f);
    EXPECT_LT(go->transform()->position().y, y - 0.2f) << "let go again it falls, from rest";
}

TEST_F(PhysicsRigidbodyTest, ScriptMovingTheTransformPlacesTheBody) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* go = Box("Crate", {0, 0.5f, 0});
    Rigidbody* rb = Body(go);
    StepSeconds(1.f);
    go->transform()->SetPosition({5, 3, 0});  // a mission placing the player rig at its start
    StepPhysics(1);
    // Asks the body and not the transform, which shows that the script's write reached the physics
    // side.
    EXPECT_NEAR(rb->position().x, 5.f, 1e-3f);
    // One step of falling from 3 costs very little height; a body put back at its old resting
    // place would read about 0.5.
    EXPECT_GT(go->transform()->position().y, 2.9f);
    StepSeconds(2.f);
    ExpectNear(go->transform()->position(), {5, 0.5f, 0}, 0.02f, "lands where it was put");
}

TEST_F(PhysicsRigidbodyTest, MovePositionHappensDuringTheNextStep) {
    Entity* kin = Box("Lift", {0, 0, 0});
    Rigidbody* k = Body(kin);
    k->kinematic = true;
    Entity* dyn = Box("Crate", {10, 0, 0});
    // Gravity is off so that the step which carries out the move adds no fall to the expected
    // height, and 10 units of distance keep the two boxes from touching.
    Rigidbody* d = Body(dyn, 1.f, false);
    StepPhysics(1);

    k->MovePosition({0, 2, 0});
    d->MovePosition({10, 2, 0});
    d->MoveRotation(Quat::Euler(0, 45, 0));
    EXPECT_NEAR(kin->transform()->position().y, 0.f, 1e-6f) << "not before the step";
    StepPhysics(1);
    ExpectNear(kin->transform()->position(), {0, 2, 0}, 1e-4f, "kinematic");
    ExpectNear(dyn->transform()->position(), {10, 2, 0}, 1e-4f, "dynamic");
    EXPECT_LT(Quat::Angle(dyn->transform()->rotation(), Quat::Euler(0, 45, 0)), 0.01f);
    // Two units in one step of 0.02 s is 100 units per second.
    EXPECT_NEAR(k->velocity().y, 2.f / 0.02f, 0.5f) << "a kinematic body sweeps: its velocity shows the move";
}

TEST_F(PhysicsRigidbodyTest, SleepUntilWokenThenFall) {
    Entity* go = Box("Crate", {0, 5, 0});
    Rigidbody* rb = Body(go);
    StepPhysics(1);
    // Put to sleep in mid-air with gravity on, so staying put can come from nothing but the sleep.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    float y = go->transform()->position().y;
    StepSeconds(0.5f);
    EXPECT_NEAR(go->transform()->position().y, y, 1e-5f) << "a sleeping body does not move";
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    StepSeconds(0.3f);
    EXPECT_LT(go->transform()->position().y, y - 0.1f);
}

TEST_F(PhysicsRigidbodyTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* go = Box("Crate", {0, 0.5f, 0});
    Rigidbody* rb = Body(go);
    StepSeconds(4.f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceKind::VelocityChange);
    // Checked before any step runs: the push itself must wake the body.
    EXPECT_FALSE(rb->IsSleeping());
    StepPhysics(5);
    // Five steps at 5 units per second raise the crate by nearly 0.5 from its resting 0.5, less a
    // little for gravity.
    EXPECT_GT(go->transform()->position().y, 0.8f);
}

// The push shrinks with distance as 1 - distance / radius: at 2 units out of 4, an impulse of 10
// becomes 5. A radius of 0 switches the fall-off off.
TEST_F(PhysicsRigidbodyTest, ExplosionPushesAwayWithLinearFallOff) {
    struct Case {
        Vec3 at;
        float radius;
        Vec3 expected;  // velocity after an impulse of 10 on mass 1
    };
    const Case cases[] = {
        {{2, 0, 0}, 4.f, {5, 0, 0}},    // half way out: half the push
        {{0, 0, 3}, 0.f, {0, 0, 10}},   // no radius: full push at any distance
        {{5, 0, 0}, 4.f, {0, 0, 0}},    // beyond the radius: nothing
    };
    for (const Case& c : cases) {
        Entity* go = Make("Barrel");
        go->transform()->SetPosition(c.at);
        go->AddComponent<SphereCollider>();
        Rigidbody* rb = Body(go, 1.f, false);
        rb->AddBlastForce(10.f, {0, 0, 0}, c.radius, 0.f, ForceKind::Impulse);
        StepPhysics(1);
        ExpectNear(rb->velocity(), c.expected, 1e-3f);
        Object::DestroyAtOnce(go);
    }
    // The upwards modifier lowers the blast point, so a body level with it is thrown up too.
    Entity* go = Make("Crate");
    go->transform()->SetPosition({2, 0, 0});
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, 1.f, false);
    // The modifier of 2 moves the blast point down to (0, -2, 0). From there the body lies at (2,
    // 2, 0), a 45 degree line, so the full push of 10 splits into about 7.07 along x and 7.07
    // along y.
    rb->AddBlastForce(10.f, {0, 0, 0}, 0.f, 2.f, ForceKind::Impulse);
    StepPhysics(1);
    EXPECT_NEAR(rb->velocity().x, rb->velocity().y, 1e-3f);
    EXPECT_GT(rb->velocity().y, 6.f);
}

TEST_F(PhysicsRigidbodyTest, ChildCollidersMoveWithTheBodyAboveThem) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* root = Make("Soldier");
    root->transform()->SetPosition({0, 3, 0});
    // The body comes first, on an object with no collider of its own; the leg boxes added below it
    // must find it through their parent.
    Rigidbody* rb = Body(root);
    Entity* leg = Box("Leg", {0.5f, 2.5f, 0}, {0.5f, 1, 0.5f}, root->transform());
    Box("OtherLeg", {-0.5f, 2.5f, 0}, {0.5f, 1, 0.5f}, root->transform());
    EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    StepSeconds(3.f);
    // The legs (1 unit tall, 0.5 below the root) stand on the ground.
    EXPECT_NEAR(root->transform()->position().y, 1.0f, 0.03f);
    // The leg's bottom starts at y = 2, so the whole figure drops 2 units: the root from 3 to 1,
    // the leg from 2.5 to 0.5.
    EXPECT_NEAR(leg->transform()->position().y, 0.5f, 0.03f);

    // Taking the body away leaves the colliders static where they are.
    Object::DestroyAtOnce(rb);
    EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RayHit hit;
    // The ray comes down at x = 0.5, through the leg and on towards the ground, so hitting the leg
    // first shows that its collider is still in the world. No step runs in between, so the change
    // must take effect at once.
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider.get(), leg->GetComponent<BoxCollider>());
}

TEST_F(PhysicsRigidbodyTest, AddingABodyToAStaticColliderMakesItFall) {
    // A dropped gun: detached, given a body and a convex collider, pushed.
    Entity* gun = Make("Gun");
    gun->transform()->SetPosition({0, 3, 0});
    auto* mesh = gun->AddComponent<MeshCollider>();
    mesh->mesh = "capsule";
    // Lets the collider enter the world as a static one first, so the body has to turn an existing
    // static shape into a moving one.
    StepPhysics(2);
    Rigidbody* rb = Body(gun);
    rb->AddForce({0, 0, 0.2f}, ForceKind::Impulse);
    StepSeconds(0.5f);
    EXPECT_LT(gun->transform()->position().y, 2.f);
    EXPECT_GT(gun->transform()->position().z, 0.05f);
}

// Loads the same field written as one name, a list of names, a number and an unknown name, then
// writes the list form back out.
TEST_F(PhysicsRigidbodyTest, ConstraintsReadFromSceneFiles) {
    auto scene = WriteAsset("scenes/constraints.json", R"({"objects": [
        {"name": "One", "components": [{"type": "Rigidbody", "constraints": "FreezeRotation"}]},
        {"name": "List", "components": [{"type": "Rigidbody", "constraints": ["FreezeRotation", "FreezePositionY"]}]},
        {"name": "Number", "components": [{"type": "Rigidbody", "constraints": 6}]},
        {"name": "Bad", "components": [{"type": "Rigidbody", "constraints": "FreezeEverything", "mass": 3}]}
    ]})");
    std::vector<std::string> reports;
    world.LoadSceneFile(scene, LoadMode::Additive, &reports);
    using C = BodyFreeze;
    EXPECT_EQ(At("One")->GetComponent<Rigidbody>()->constraints, C::FreezeRotation);
    EXPECT_EQ(At("List")->GetComponent<Rigidbody>()->constraints, C::FreezeRotation | C::FreezePositionY);
    // The number is read as a bit mask, and 6 sets the two bits for position x and y.
    EXPECT_EQ(At("Number")->GetComponent<Rigidbody>()->constraints, C::FreezePositionX | C::FreezePositionY);
    Rigidbody* bad = At("Bad")->GetComponent<Rigidbody>();
    EXPECT_EQ(bad->constraints, C::None);
    EXPECT_EQ(bad->mass, 3.f) << "the rest of the component still loads";
    // One report in all means the three good forms load without complaint. ASSERT stops the test
    // here on a mismatch, as the next line indexes the list.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("FreezeEverything"), std::string::npos) << reports[0];

    // Written back the way a designer would write it.
    const FieldInfo* f = TypeOf<Rigidbody>()->FindField("constraints");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->write(static_cast<const Component*>(At("List")->GetComponent<Rigidbody>())).ToJson(), R"(["FreezeRotation","FreezePositionY"])");
}

}  // namespace
}  // namespace vk::test
