// Trigger and collision callbacks: once per touch, by exact shape, to the right behaviours,
// with exits when a side is removed, deactivated or switched off.
#include <functional>
#include <utility>

#include "PhysicsTestSupport.h"

namespace vk::test {
namespace {

// Drives real physics steps and compares what EventLog behaviours wrote down with the exact list
// of callbacks expected. A test places colliders, attaches logs, moves or changes something, and
// steps until the physics world has seen it. Comparing whole lists catches repeats, wrong order
// and callbacks to the wrong object as well as missing ones. The change has to come before the
// step and the check after it, since the logs fill while frames run. The crossing tests share one
// zone, one ball and their two logs through the fixture's fields.
class PhysicsContactTest : public PhysicsTest {
protected:
    // A static trigger volume and a kinematic ball that a script moves along x.
    void SetUpCrossing() {
        // The zone spans -1 to 1 on x and the ball has radius 0.5, so they touch while the ball's
        // centre is within 1.5 of the origin. The start at x = -5 is well clear of that.
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zoneLog = Log(zone);
        ball = Ball("Ball", {-5, 0, 0});
        // Body() turns gravity on by default, so without the kinematic flag the ball would fall
        // away from the x axis between the scripted moves.
        Body(ball)->kinematic = true;
        ballLog = Log(ball);
    }
    void MoveBallTo(float x) {
        // Moving the transform delivers nothing by itself. The steps that follow let physics pick
        // up the new position and call the behaviours before the caller reads the logs.
        ball->transform()->SetPosition({x, 0, 0});
        StepPhysics(2);
    }
    Entity* zone = nullptr;
    Entity* ball = nullptr;
    EventLog* zoneLog = nullptr;
    EventLog* ballLog = nullptr;
};

TEST_F(PhysicsContactTest, TriggerEntersOnceWhileInsideAndExitsOnceOnLeaving) {
    SetUpCrossing();
    // At x = -3 the ball reaches only to -2.5, still 1.5 short of the zone's face at -1.
    MoveBallTo(-3);
    EXPECT_TRUE(zoneLog->events.empty());
    // Many small moves inside the zone would show up as extra "+T" lines if entering were reported
    // per step or per move. At -1.6 the ball's edge is at -1.1, still outside; at -1.4 it is at
    // -0.9 and has entered.
    for (float x = -1.6f; x <= 1.6f; x += 0.2f) MoveBallTo(x);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"+T Zone"})) << "both sides hear of it";
    MoveBallTo(3);
    // A second move outside checks that the exit is not sent again while the two stay apart.
    MoveBallTo(5);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball", "-T Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"+T Zone", "-T Zone"}));
}

// The cube's corner is at 0.5 on each axis and the ball's centre at 0.9, so the gap is 0.4 × √3 ≈
// 0.69, more than the radius of 0.5. The ball's bounding box starts at 0.4 and does overlap the
// cube.
TEST_F(PhysicsContactTest, OverlappingBoundingBoxesAloneRaiseNothing) {
    // A ball off the corner of a cube: their bounding boxes overlap, their shapes do not.
    Entity* cube = Box("Cube", {0, 0, 0});
    cube->GetComponent<BoxCollider>()->isTrigger = true;
    EventLog* log = Log(cube);
    Entity* ball = Ball("Ball", {0.9f, 0.9f, 0.9f});
    Body(ball)->kinematic = true;
    StepPhysics(5);
    // Guards the premise: if the bounding boxes were apart, an empty log would prove nothing about
    // exact shapes.
    ASSERT_TRUE(cube->GetComponent<Collider>()->bounds().Intersects(ball->GetComponent<Collider>()->bounds()));
    EXPECT_TRUE(log->events.empty());

    ball->transform()->SetPosition({0.75f, 0.75f, 0.75f});  // corner 0.43 from the centre: inside
    StepPhysics(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"+T Ball"}));
}

TEST_F(PhysicsContactTest, StaticTriggerFiresForAStaticColliderMovedIntoIt) {
    // A detector volume with no body notices a player collider that is only moved by script.
    Entity* detector = Ball("Detector", {0, 0, 0}, 3.f);
    detector->GetComponent<SphereCollider>()->isTrigger = true;
    EventLog* log = Log(detector);
    Entity* player = Box("Player", {10, 0, 0});
    StepPhysics(3);
    // At x = 2 the unit box spans 1.5 to 2.5, inside the detector's radius of 3. At x = 10 it
    // starts at 9.5 and is clear.
    player->transform()->SetPosition({2, 0, 0});
    StepPhysics(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"+T Player"}));
    player->transform()->SetPosition({10, 0, 0});
    StepPhysics(2);
    EXPECT_EQ(log->Count("-T Player"), 1);
}

// Here the moving capsule is the one marked as a trigger, while the volume's flag is left alone.
// One trigger in the pair is enough for both sides to get the trigger callback.
TEST_F(PhysicsContactTest, PlayerTriggerEnteringAStaticVolumeFires) {
    Entity* volume = Box("EntryPoint", {0, 0, 0}, {2, 2, 2});
    EventLog* volumeLog = Log(volume);
    Entity* player = Make("Player");
    player->transform()->SetPosition({0, 0, -6});
    Body(player)->kinematic = true;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    EventLog* playerLog = Log(player);
    // Sixty moves of 0.1 carry the player from z = -6 to about 0, so it ends inside the volume,
    // whose near face is at z = -1. One frame per move imitates a walking script, and the counts
    // of 1 show that staying inside does not enter again.
    for (int i = 0; i < 60; ++i) {
        player->transform()->Translate({0, 0, 0.1f}, Space::World);
        StepFrames(1);
    }
    EXPECT_EQ(playerLog->Count("+T EntryPoint"), 1);
    EXPECT_EQ(volumeLog->Count("+T Player"), 1);
}

// Runs five ways for the ball to stop taking part through the same sequence. The zone must get one
// exit in each, while the ball gets its own exit only if its object is still alive and active to
// receive it.
TEST_F(PhysicsContactTest, RemovedOrDeactivatedSideSendsExitAndHearsNothingMore) {
    struct Case {
        const char* name;
        void (*leave)(Entity* ball);
        bool ballHearsExit;  // only a switched-off collider on a live object still hears
    };
    const Case cases[] = {
        {"destroyed", [](Entity* b) { Object::Destroy(b); }, false},
        {"deactivated", [](Entity* b) { b->SetActive(false); }, false},
        {"parent deactivated", [](Entity* b) { b->transform()->parent()->entity()->SetActive(false); }, false},
        {"collider disabled", [](Entity* b) { b->GetComponent<SphereCollider>()->SetEnabled(false); }, true},
        {"collider destroyed", [](Entity* b) { Object::Destroy(b->GetComponent<SphereCollider>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        EventLog* zoneLog = Log(zone);
        // The ball hangs under a holder so that one case can deactivate the parent and leave the
        // ball's own active flag alone.
        Entity* holder = Make("Holder");
        Entity* ball = Ball("Ball", {0, 0, 0}, 0.5f, holder->transform());
        // The ball's log may be destroyed along with the ball, so its lines are copied into a
        // vector owned by the test, which can still be read afterwards.
        std::vector<std::string> ballHeard;
        Log(ball)->copyTo = &ballHeard;
        StepPhysics(2);
        ASSERT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball"}));

        c.leave(ball);
        StepFrames(1);  // the end of the frame removes what was destroyed
        // Several steps after the exit would reveal a repeated exit or a late callback to the side
        // that left.
        StepPhysics(3);
        EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball", "-T Ball"}));
        std::vector<std::string> expected{"+T Zone"};
        if (c.ballHearsExit) expected.push_back("-T Zone");
        EXPECT_EQ(ballHeard, expected);
        // The next case builds a zone and ball with the same names at the same place, so leftovers
        // from this one would touch them and spoil its log.
        Object::DestroyAtOnce(zone);
        if (!holder->Token().expired()) Object::DestroyAtOnce(holder);
        StepFrames(1);
    }
}

// The zone sees a full leave and return. The ball gets two enters in a row, because it was
// inactive when its own exit was due, so a behaviour that counts enters against exits must allow
// for this.
TEST_F(PhysicsContactTest, ReactivatedObjectEntersAgain) {
    SetUpCrossing();
    MoveBallTo(0);
    ball->SetActive(false);
    StepPhysics(2);
    ball->SetActive(true);
    StepPhysics(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball", "-T Ball", "+T Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"+T Zone", "+T Zone"})) << "it heard nothing while away";
}

TEST_F(PhysicsContactTest, OnlyEnabledBehavioursOnActiveObjectsHear) {
    SetUpCrossing();
    // A second log on the same zone object separates the two rules: the enabled one hears the ball
    // while its disabled neighbour stays silent.
    EventLog* off = Log(zone);
    off->SetEnabled(false);
    Entity* asleep = Ball("Asleep", {0, 0, 0});
    EventLog* asleepLog = Log(asleep);
    // Deactivated before any step has run, so the sleeping ball, though placed in the middle of
    // the zone, has no earlier touch that could produce an exit.
    asleep->SetActive(false);
    MoveBallTo(0);
    EXPECT_EQ(zoneLog->events.size(), 1u);
    EXPECT_TRUE(off->events.empty()) << "a disabled behaviour hears nothing";
    EXPECT_TRUE(asleepLog->events.empty()) << "an inactive object takes no part";
    EXPECT_EQ(zoneLog->Count("+T Asleep"), 0);
}

// The enemy has the body but no collider and the foot has the collider but no body. Both objects
// must hear the landing once, since scripts may sit on either.
TEST_F(PhysicsContactTest, DeliveredToTheColliderObjectAndItsBodyObject) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* enemy = Make("Enemy");
    enemy->transform()->SetPosition({0, 2, 0});
    Body(enemy);
    EventLog* enemyLog = Log(enemy);
    Entity* foot = Box("Foot", {0, 2, 0}, Vec3::one(), enemy->transform());
    EventLog* footLog = Log(foot);
    // The foot's underside starts at y = 1.5 and the ground's top is at 0, so this leaves time for
    // the drop and some rest afterwards.
    StepSeconds(1.5f);
    EXPECT_EQ(enemyLog->events, (std::vector<std::string>{"+C Ground"}));
    EXPECT_EQ(footLog->events, (std::vector<std::string>{"+C Ground"}));
    EXPECT_EQ(enemyLog->lastEnter.collider, At("Ground")->GetComponent<Collider>());
    // The ground has no Rigidbody, so the collision's body field must be null; callbacks have to
    // test it before use.
    EXPECT_EQ(enemyLog->lastEnter.rigidbody, nullptr);
}

TEST_F(PhysicsContactTest, CollisionEntersOnceWhileRestingAndExitsWhenLifted) {
    Entity* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    EventLog* groundLog = Log(ground);
    Entity* crate = Box("Crate", {0, 2, 0});
    Rigidbody* rb = Body(crate, 2.f);
    EventLog* crateLog = Log(crate);
    StepSeconds(4.f);  // falls, lands, settles and sleeps
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"+C Ground"}));
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"+C Crate"}));

    // lastEnter is written only by OnContactBegan, so it still describes the landing after four
    // seconds of rest.
    const Collision& c = crateLog->lastEnter;
    EXPECT_EQ(c.entity, ground);
    EXPECT_EQ(c.transform, ground->transform());
    // GetContact(0) needs at least one contact, so the test stops here if there is none.
    ASSERT_GT(c.contactCount(), 0);
    ExpectNear(c.GetContact(0).normal, Vec3::up(), 1e-3f, "normal points from the ground to the crate");
    EXPECT_NEAR(c.GetContact(0).point.y, 0.f, 0.1f);
    // The velocity is the other side's minus the receiver's: a resting ground minus a crate
    // falling at -v gives +v. With gravity near 9.8, the 1.5-unit drop gives v ≈ √(2 × 9.8 × 1.5)
    // ≈ 5.4, so 4 leaves a margin.
    EXPECT_GT(c.relativeVelocity.y, 4.f) << "the ground came at the crate at about the falling speed";
    EXPECT_GT(c.impulse.y, 0.f);
    const Collision& g = groundLog->lastEnter;
    EXPECT_EQ(g.rigidbody, rb);
    ExpectNear(g.GetContact(0).normal, Vec3::down(), 1e-3f, "seen from the ground");
    // The same landing seen from the other side has both the normal and the velocity reversed.
    EXPECT_LT(g.relativeVelocity.y, -4.f);

    crate->transform()->SetPosition({0, 5, 0});
    StepPhysics(3);
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"+C Ground", "-C Ground"}));
    EXPECT_EQ(groundLog->events, (std::vector<std::string>{"+C Crate", "-C Crate"}));
}

TEST_F(PhysicsContactTest, IgnoredLayersPassThroughWithoutCallbacks) {
    Physics::IgnoreLayerCollision(Layers::Ragdoll, Layers::Water);
    Entity* water = Box("Water", {0, -0.5f, 0}, {20, 1, 20});
    water->layer = Layers::Water;
    EventLog* waterLog = Log(water);
    Entity* body = Box("Body", {0, 2, 0});
    body->layer = Layers::Ragdoll;
    Body(body);
    // Set 3 units aside, the crate cannot touch the falling body, and it shows that the water is
    // solid to layers that were not ignored.
    Entity* crate = Box("Crate", {3, 2, 0});
    Body(crate);
    StepSeconds(2.f);
    EXPECT_LT(body->transform()->position().y, -2.f) << "fell through";
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f) << "other layers still collide";
    EXPECT_EQ(waterLog->events, (std::vector<std::string>{"+C Crate"}));
    // The pair was set as Ragdoll, Water and is asked for as Water, Ragdoll.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Water, Layers::Ragdoll)) << "symmetric";

    // Changing the matrix during play applies to pairs already found.
    Physics::IgnoreLayerCollision(Layers::Default, Layers::Water);
    StepSeconds(1.f);
    // The crate had come to rest with its centre at 0.5, so a centre below 0 means it has sunk
    // through the surface that was holding it.
    EXPECT_LT(crate->transform()->position().y, 0.f);
}

// Nothing but the layer field is written between the two halves, so physics has to notice the new
// value while the body already rests on the ground.
TEST_F(PhysicsContactTest, LayerChangedDuringPlayIsHonoured) {
    Physics::IgnoreLayerCollision(Layers::Ragdoll, Layers::Default);
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* body = Box("Body", {0, 0.5f, 0});
    Body(body);
    StepSeconds(1.f);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f);
    body->layer = Layers::Ragdoll;  // a dead soldier's body
    StepSeconds(1.f);
    EXPECT_LT(body->transform()->position().y, -1.f);
}

TEST_F(PhysicsContactTest, DetectorRadiusAndEnabledChangeDuringPlay) {
    // A hit zone arming its detector: radius set and the collider switched on.
    Entity* enemy = Ball("Detector", {0, 0, 0}, 1.f);
    auto* detector = enemy->GetComponent<SphereCollider>();
    detector->isTrigger = true;
    detector->SetEnabled(false);
    EventLog* log = Log(enemy);
    Entity* player = Box("Player", {4, 0, 0});
    Body(player)->kinematic = true;
    StepPhysics(3);
    // The player's near face is at x = 3.5. Radius 5 would reach it and radius 1 would not, so
    // silence in the next steps comes from the disabled collider and not from distance.
    detector->radius = 5.f;
    StepPhysics(3);
    EXPECT_TRUE(log->events.empty()) << "a disabled detector reports nothing";
    detector->SetEnabled(true);
    StepPhysics(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"+T Player"}));
    // Shrinking the radius ends the touch with neither object moving, and must be reported as an
    // ordinary exit.
    detector->radius = 1.f;
    StepPhysics(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"+T Player", "-T Player"}));
}

TEST_F(PhysicsContactTest, ColliderTurnedSolidDuringPlayStartsColliding) {
    // An arrow stuck in a body falls out: its trigger box becomes solid and it lands.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* arrow = Box("Arrow", {0, 2, 0}, {0.1f, 0.1f, 1.f});
    arrow->GetComponent<BoxCollider>()->isTrigger = true;
    Body(arrow)->kinematic = true;
    StepPhysics(2);
    // Both switches change before the next step, so the arrow begins to fall already solid. If it
    // stayed a trigger it would drop through the ground.
    arrow->GetComponent<Rigidbody>()->kinematic = false;
    arrow->GetComponent<BoxCollider>()->isTrigger = false;
    StepSeconds(2.f);
    // The box is 0.1 high, so lying on the ground at y = 0 puts its centre at 0.05.
    EXPECT_NEAR(arrow->transform()->position().y, 0.05f, 0.03f);
}

TEST_F(PhysicsContactTest, CallbackDeactivatingItsPartnerIsSafe) {
    // An entry point that is destroyed on entry cannot trigger twice.
    class DestroyOnEnter : public Behaviour {
    public:
        int enters = 0;
        void OnTriggerEntered(Collider* other) override {
            ++enters;
            // Deactivates the other object from inside the delivery of their shared enter, so the
            // pair changes while its callbacks are still being handed out.
            other->entity()->SetActive(false);
        }
    };
    SetUpCrossing();
    auto* killer = ball->AddComponent<DestroyOnEnter>();
    MoveBallTo(0);
    EXPECT_EQ(killer->enters, 1);
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball"})) << "the zone hears nothing once gone";
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"+T Zone", "-T Zone"}));
    // The ball is still within the zone's old space at 0.2, so another enter would mean the
    // inactive zone was still taking part.
    MoveBallTo(0.2f);
    EXPECT_EQ(killer->enters, 1);
}

TEST_F(PhysicsContactTest, CallbacksDestroyingObjectsAtOnceAreSafe) {
    // A behaviour that runs `act` on its first trigger entry.
    class OnEnter : public Behaviour {
    public:
        std::function<void(Collider*)> act;
        void OnTriggerEntered(Collider* other) override {
            // Empties `act` before running it, so a second entry does nothing. The function also
            // lives in a local while it runs, so it survives even when the call destroys this
            // behaviour, as it does in the second case.
            if (auto a = std::exchange(act, nullptr)) a(other);
        }
    };
    struct Case {
        const char* name;
        bool zoneActs;  // else the ball's side acts
    };
    for (const Case& c : {Case{"the zone destroys what entered", true}, Case{"what entered destroys itself", false}}) {
        SCOPED_TRACE(c.name);
        Entity* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        EventLog* zoneLog = Log(zone);
        Entity* rig = Make("Rig");
        rig->transform()->SetPosition({-5, 0, 0});
        Body(rig)->kinematic = true;
        // The rig holds the body, so it is told of the touch as well. Destroying it in the middle
        // of delivery removes a listener that may still be due a call.
        Log(rig);
        Entity* ball = Ball("Ball", {-5, 0, 0}, 0.5f, rig->transform());
        // Added before the ball's own log, so that in the second case another behaviour on the
        // same object is destroyed while the hook is running.
        auto* hook = (c.zoneActs ? zone : ball)->AddComponent<OnEnter>();
        hook->act = [rig](Collider*) { Object::DestroyAtOnce(rig); };
        Log(ball);
        rig->transform()->SetPosition({0, 0, 0});
        StepPhysics(3);
        // The zone hears the enter and the matching exit whichever side did the destroying,
        // although the ball no longer exists by the end.
        EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Ball", "-T Ball"}));
        Object::DestroyAtOnce(zone);
    }
}

TEST_F(PhysicsContactTest, ColliderReparentedUnderABodyMovesWithIt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Entity* diver = Box("Diver", {0, 6, 0});
    Body(diver);
    // Having no body, the pack hangs at y = 6 until it is given a parent that has one.
    Entity* pack = Box("Pack", {0, 6, 3}, {0.5f, 0.5f, 0.5f});  // static, in the air
    StepPhysics(2);
    pack->transform()->SetParent(diver->transform());
    StepSeconds(2.f);
    EXPECT_EQ(pack->GetComponent<Collider>()->attachedRigidbody(), diver->GetComponent<Rigidbody>());
    EXPECT_LT(pack->transform()->position().y, 1.f) << "it fell with the body it joined";
    pack->transform()->SetParent(nullptr);
    // Read right after the detach, so any later movement shows that the pack was still tied to the
    // diver's body.
    float y = pack->transform()->position().y;
    StepSeconds(1.f);
    EXPECT_EQ(pack->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(pack->transform()->position().y, y, 1e-5f) << "left behind, static again";
}

TEST_F(PhysicsContactTest, BodyWhoseOnlyColliderIsATriggerFliesAndEnters) {
    // A visible bullet: a trigger on a body moved by its velocity, entering a hit zone.
    Entity* zone = Box("EnemyBody", {0, 0, 10}, {1, 2, 1});
    EventLog* zoneLog = Log(zone);
    Entity* bullet = Ball("Bullet", {0, 0, 0}, 0.1f);
    bullet->GetComponent<SphereCollider>()->isTrigger = true;
    Rigidbody* rb = Body(bullet, 1.f, false);
    EventLog* bulletLog = Log(bullet);
    rb->SetVelocity({0, 0, 20});
    // 0.75 s at 20 per second is 15 units, past the zone's far face at 10.5. At 0.02 s a step the
    // bullet advances 0.4, and the touch lasts 1.2 units of travel, so some steps find it inside.
    StepSeconds(0.75f);
    EXPECT_GT(bullet->transform()->position().z, 14.f) << "a trigger stops nothing, not even itself";
    EXPECT_EQ(bulletLog->events, (std::vector<std::string>{"+T EnemyBody", "-T EnemyBody"}));
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Bullet", "-T Bullet"}));
}


TEST_F(PhysicsContactTest, SleepingBodyStaysInsideATriggerUntilTheTriggerMoves) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // The zone's underside is at 1.6 - 1.5 = 0.1, above the ground's top at 0, so the crate is the
    // one thing it can report.
    Entity* zone = Box("Zone", {0, 1.6f, 0}, {3, 3, 3});  // just clear of the ground
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    EventLog* zoneLog = Log(zone);
    Entity* crate = Box("Crate", {0, 1, 0});
    Rigidbody* rb = Body(crate);
    StepSeconds(5.f);
    // The rest of the test is about a sleeping body, so it stops here if the crate is still awake.
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Crate"})) << "asleep inside: still inside";
    zone->transform()->SetPosition({10, 1.6f, 0});  // a detector carried off
    StepPhysics(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"+T Crate", "-T Crate"}));
    EXPECT_TRUE(rb->IsSleeping()) << "a trigger moving off does not wake what it leaves";
    zone->transform()->SetPosition({0, 1.6f, 0});
    StepPhysics(2);
    EXPECT_EQ(zoneLog->Count("+T Crate"), 2) << "and coming back over a sleeping body finds it";
}

}  // namespace
}  // namespace vk::test
