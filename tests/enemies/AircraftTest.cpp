// Air attacks: the parked fleet, jets and helicopters sent only when idle, a helicopter's
// rope and its commandos, a bombing run from take-off to parking, the bomb's blast reaching
// soldiers through their hit zones, and the rocket's acceleration and hit.
#include "EnemyFixture.h"
#include "enemies/AircraftBomb.h"
#include "enemies/AircraftController.h"
#include "enemies/DamageManager.h"
#include "enemies/RPGRocket.h"

namespace vk::test {
namespace {

using Vornek::AircraftController;
using Vornek::AircraftCR;
using Vornek::AircraftType;
using Vornek::HeliState;

// Builds a coordinator with a small fleet in code, orders an attack or a drop, then steps frames
// and reads the aircraft's state, parent and position; bombs and rockets are also spawned on their
// own against soldiers from the prefabs. An aircraft's path runs from the coordinator's idle list
// to flight with no parent, then through its states back to inactive under the coordinator.
// Templates have to be set on the coordinator before the order is given. Whatever may be destroyed
// during a test is watched through a Ref, which turns false once the object is gone.
class AircraftTest : public EnemyTest {};

// Two templates fill four places by turns, so even indexes are jets and odd ones helicopters. Each
// place lies 7 units further along x than the one before, starting one step away from the
// coordinator: with it at x = 10 the row stands at 17, 24, 31 and 38.
TEST_F(AircraftTest, FleetOfFourStandsHiddenInARowFromTheTemplatesInTurn) {
    AircraftCR* air = Coordinator({Prefab("prefabs/jet"), Prefab("prefabs/helicopter")}, 4, {10, 20, 100});
    ASSERT_EQ(air->aircraftController.size(), 4u);
    const AircraftType kinds[] = {AircraftType::F16, AircraftType::Heli, AircraftType::F16, AircraftType::Heli};
    for (int i = 0; i < 4; ++i) {
        AircraftController* a = air->aircraftController[std::size_t(i)].get();
        EXPECT_EQ(a->type, kinds[i]) << i;
        EXPECT_FALSE(a->entity()->activeSelf()) << i;
        EXPECT_EQ(a->transform()->parent(), air->transform()) << i;
        EXPECT_EQ(a->transform()->position(), (Vec3{10.f + 7.f * float(i + 1), 20, 100})) << i;
    }
    // The running offset is relative to the coordinator: four steps of 7 make 28, while the last
    // aircraft's world x is 38.
    EXPECT_FLOAT_EQ(air->aircraftPos, 28.f);
}

// The second order must neither take a jet that is already flying nor fail when none is left: two
// jets give two in the air, one jet stays at one.
TEST_F(AircraftTest, ASecondAttackTakesTheNextIdleJetOrNothing) {
    struct Case { int jets; int flying; };
    for (Case c : {Case{2, 2}, Case{1, 1}}) {
        // The coordinator is also held in a static reference, so it is cleared before each round
        // builds its own.
        AircraftCR::_instance.reset();
        AircraftCR* air = Coordinator({Prefab("prefabs/jet")}, c.jets);
        air->Attack();
        StepFrames(2);
        air->Attack();
        StepFrames(2);
        int flying = 0;
        // Counting goes through this coordinator's own list, so a jet left over from the earlier
        // round cannot be counted.
        for (auto& a : air->aircraftController) flying += a->entity()->activeSelf();
        EXPECT_EQ(flying, c.flying) << c.jets << " jets";
        // In both cases the whole fleet is in the air by now, so asking for an idle jet gives
        // nullptr.
        EXPECT_EQ(air->GetAttackerAircraft(AircraftType::F16), c.jets > c.flying ? air->aircraftController[2].get() : nullptr);
        EXPECT_EQ(air->GetAttackerAircraft(AircraftType::Heli), nullptr) << "no helicopter in this fleet";
        Object::Destroy(air->entity());
        StepFrames(1);
    }
}

TEST_F(AircraftTest, AJetFliesToItsTargetDropsTheBombAndParksAgain) {
    AircraftCR* air = Coordinator({Prefab("prefabs/jet")}, 1);
    air->bombTemplate = Prefab("prefabs/bomb");
    air->Attack();
    AircraftController* jet = air->aircraftController[0].get();
    ASSERT_TRUE(jet->entity()->activeSelf());
    EXPECT_EQ(jet->transform()->parent(), nullptr);
    // The state turns to Land when the jet reaches the point above its target, so this wait
    // measures the inbound leg alone. The time is read from the clock itself and not from the
    // order, which leaves the few set-up frames to the 0.2 s tolerance.
    ASSERT_TRUE(StepUntil(10.f, [&] { return jet->currentState == HeliState::Land; }));
    // 105 units at 30 units a second to the point above the target (0, 14, 15).
    EXPECT_NEAR(Time::time, 3.5f, 0.2f);
    // x and z come from the target point, the height of 14 from the airbases, so the jet passes
    // over the target and does not dive to it.
    EXPECT_EQ(jet->targetPosition, (Vec3{0, 14, 15}));
    EXPECT_EQ(world.FindAll<Vornek::AircraftBomb>().size(), 1u);
    ASSERT_TRUE(StepUntil(10.f, [&] { return !jet->entity()->activeSelf(); }));
    EXPECT_EQ(jet->currentState, HeliState::None);
    // The jet is a child of the coordinator again but keeps its world position at the end airbase;
    // it does not go back to its place in the row.
    EXPECT_EQ(jet->transform()->parent(), air->transform());
    EXPECT_EQ(jet->transform()->position(), (Vec3{0, 14, -120})) << "parked where it landed";
    EXPECT_EQ(world.FindAll<Vornek::AircraftBomb>().size(), 0u) << "the bomb went off";
    EXPECT_NE(air->GetAttackerAircraft(AircraftType::F16), nullptr) << "ready to fly again";
}

TEST_F(AircraftTest, AHelicopterDropsThreeCommandosTwoSecondsApartAtItsRopeAndLeaves) {
    AircraftCR* air = Coordinator({Prefab("prefabs/helicopter")}, 1);
    air->soldierTemplate = Prefab("prefabs/commando");
    air->DropSoldiers(3);
    AircraftController* heli = air->aircraftController[0].get();
    Transform* rope = heli->commandoRope.get();
    ASSERT_NE(rope, nullptr);

    struct Drop { std::string name; double at; float fromRope; };
    std::vector<Drop> drops;
    std::vector<float> ropeDuringAttack, ropeDuringLand;
    double hovering = -1;
    // At 60 frames a second this allows 40 s, and it stops sooner once the helicopter parks. The
    // rope is sampled before each step, so a sample belongs to the state it is filed under.
    for (int frame = 0; frame < 60 * 40 && heli->entity()->activeSelf(); ++frame) {
        if (heli->currentState == HeliState::Attack) ropeDuringAttack.push_back(rope->localScale().y);
        if (heli->currentState == HeliState::Land) ropeDuringLand.push_back(rope->localScale().y);
        if (heli->isHit && hovering < 0) hovering = Time::timeAsDouble;
        // A drop shows only as a change of the helicopter's current soldier, so the reference from
        // before the step is compared with the one after it.
        Ref<Entity> before = heli->enemy;
        StepFrames(1);
        if (heli->enemy && heli->enemy.get() != before.get())
            drops.push_back({heli->enemy->name, Time::timeAsDouble,
                             Vec3::Distance(heli->enemy->transform()->position(), rope->position())});
    }
    ASSERT_EQ(drops.size(), 3u);
    const char* names[] = {"Commando00", "Commando01", "Commando02"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drops[i].name, names[i]);
        EXPECT_LT(drops[i].fromRope, 0.1f) << names[i] << " appears at the rope";
        if (i > 0) { EXPECT_NEAR(drops[i].at - drops[i - 1].at, 2.0, 1.5 / 60.0) << names[i]; }
    }
    EXPECT_GT(hovering, 0.0);
    EXPECT_FALSE(heli->entity()->activeSelf()) << "the helicopter left and parked";
    EXPECT_EQ(FindAll<Vornek::AIController>().size(), 3u);

    // The rope grows 0.1 a frame up to 4 while dropping, and shrinks 0.1 a frame while leaving.
    ASSERT_GT(ropeDuringAttack.size(), 45u);
    // Forty steps of 0.1 reach the full length of 4, after which the rope stops growing. Only the
    // first 39 differences are therefore compared, and the size check above keeps the indexes in
    // range.
    for (std::size_t i = 1; i < 40; ++i) EXPECT_NEAR(ropeDuringAttack[i] - ropeDuringAttack[i - 1], 0.1f, 1e-4f) << i;
    EXPECT_NEAR(ropeDuringAttack.back(), 4.f, 0.11f);
    ASSERT_GT(ropeDuringLand.size(), 41u);
    for (std::size_t i = 1; i < 40; ++i) EXPECT_NEAR(ropeDuringLand[i] - ropeDuringLand[i - 1], -0.1f, 1e-4f) << i;
    EXPECT_LE(rope->localScale().y, 0.001f);
}

TEST_F(AircraftTest, ACommandoLeavesTheRopeAsTheEncountersSoldier) {
    AircraftCR* air = Coordinator({Prefab("prefabs/helicopter")}, 1);
    air->soldierTemplate = Prefab("prefabs/commando");
    Entity* go = Make("Waves");
    auto* waves = go->AddComponent<Vornek::WavesManager>();
    // The spot must be in place before the drop is ordered, since it is the one the commando is
    // expected to take as cover.
    waves->wavesPoints = {Spot({3, 0, 12})};
    air->DropSoldiersFor(1, waves);
    AircraftController* heli = air->aircraftController[0].get();
    // The wait ends on the frame the commando appears, so its type, encounter and cover have to be
    // set by then and not some frames later.
    ASSERT_TRUE(StepUntil(20.f, [&] { return bool(heli->enemy); }));
    auto* ai = heli->enemy->GetComponent<Vornek::AIController>();
    EXPECT_EQ(ai->enemyType, Vornek::AIController::Type::Commando);
    EXPECT_EQ(ai->wavesManager.get(), waves);
    EXPECT_EQ(ai->coverPoint.get(), waves->wavesPoints[0].get());
    EXPECT_TRUE(heli->enemy->activeSelf());
}

TEST_F(AircraftTest, ABombGoesOffAtItsFirstContactAndItsBlastKillsASoldierNearby) {
    Ref<Vornek::AIController> s = Soldier({2, 0, 10});
    StepFrames(2);
    // A pitch of 90 degrees points the bomb straight down. It falls 2 units to the side of the
    // soldier, so only the blast can reach him.
    Entity* bomb = Spawn(Prefab("prefabs/bomb"), {0, 6, 10}, Quat::Euler(90, 0, 0));
    Ref<Entity> ref = bomb;
    ASSERT_TRUE(StepUntil(3.f, [&] { return !ref; }));
    EXPECT_FALSE(s) << "the blast reached the soldier's zones";
    EXPECT_EQ(level->levelKilledEnemies, 1);
    EXPECT_EQ(level->headShotKilled, 0) << "a kill by a bomb is no head hit of the player's";
}

// From 40, gaining 10 a second, the speed is 60 after 2 s and 80 after 4 s, where it must stay.
// The fields are set while the rocket is inactive so that it wakes with them, and a height of 30
// keeps it clear of the ground and the player.
TEST_F(AircraftTest, RocketSpeedsUpToItsTopSpeedInPhysicsTime) {
    Entity* go = Make("Rocket");
    go->SetActive(false);
    go->transform()->SetPosition({0, 30, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->pulledByGravity = false;
    auto* rocket = go->AddComponent<RPGRocket>();
    Ref<Entity> ref = go;
    rocket->Lifetime = 10;
    rocket->Speed = 40;
    rocket->SpeedMax = 80;
    rocket->SpeedMult = 10;
    go->SetActive(true);
    StepSeconds(2.f);
    EXPECT_NEAR(rocket->Speed, 60.f, 0.25f);
    StepSeconds(2.f);
    EXPECT_NEAR(rocket->Speed, 80.f, 0.25f);
    StepSeconds(1.f);
    EXPECT_LE(rocket->Speed, 80.25f) << "no faster than its top speed";
    EXPECT_NEAR(rb->velocity().z, rocket->Speed, 1e-3f);
    // This brings the total to 10.5 s, just past the lifetime of 10.
    StepSeconds(5.5f);
    EXPECT_FALSE(ref) << "gone after its lifetime";
}

TEST_F(AircraftTest, ARocketHurtsTheSoldierZoneItStrikesAndAHeadStruckIsNoHeadShot) {
    struct Case { const char* zone; Vornek::BodyParts part; float x; };
    const Case cases[] = {{"body", Vornek::BodyParts::Body, 0.f}, {"head", Vornek::BodyParts::Head, 6.f}};
    for (const Case& c : cases) {
        Vornek::AIController* s = Soldier({c.x, 0, 12});
        StepFrames(2);
        Vec3 at{};
        // The zone's centre is read from its collider after the soldier has run two frames, and
        // the rocket starts at that x and y, 8 units short, to fly straight along z into that
        // zone.
        for (auto* z : s->GetComponentsInChildren<Vornek::DamageManager>())
            if (z->bodyPart == c.part) at = z->GetComponent<Collider>()->bounds().center;
        Entity* go = Spawn(Prefab("prefabs/rocket"), {at.x, at.y, 4}, Quat::identity());
        go->GetComponent<RPGRocket>()->damage = 30;
        Ref<Entity> ref = go;
        ASSERT_TRUE(StepUntil(2.f, [&] { return !ref; })) << c.zone;
        // Both zones must cost the same: 100 less 30 leaves 70, with no extra for the head.
        EXPECT_FLOAT_EQ(s->life.currentHealth, 70.f) << c.zone << ": the rocket's damage, not a head-shot's";
        EXPECT_EQ(level->headShotKilled, 0) << c.zone;
    }
}

}  // namespace
}  // namespace vk::test
