// Ship enemies from the game's prefab on an open deck: damage and death, hit zones, the first
// harmless shot and the fire rate, the walker's route, blocked shots, hit reactions, alerts
// through detectors, and the spray takedown.
#include "enemies/EnemyFixture.h"
#include "enemies/HitPoint.h"
#include "enemies/ShipEnemy.h"
#include "enemies/SprayCollisionHandler.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/SphereCollider.h"
#include "player/ZoneDamageManager.h"

namespace vk::test {
namespace {

// Puts ship enemies from the prefab on a deck, steps the simulation and reads back their health,
// alert state, route and the events they raise. Ship() builds each enemy asleep under an inactive
// holder, applies the case's fields and wakes it by switching the holder on. Tests that spawn an
// enemy per case destroy that holder and step on before the next one. Recorded events and the
// level's kill counters last for the whole test, so a case that needs fresh counters resets them
// itself.
class ShipEnemyTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        level->TotalEnemies = 100;  // no kill here ends the mission (its pop-up would stop time)
    }
    /// A ship enemy at `at` facing `yaw`, its fields set by `setup` before it wakes.
    template <class F>
    ShipEnemy* Ship(Vec3 at, float yaw, F setup) {
        Entity* holder = Make("Holder");
        // An object under an inactive parent does not wake, so everything up to SetActive(true)
        // below happens before the enemy first runs.
        holder->SetActive(false);
        Entity* go = Spawn(Prefab("prefabs/ship_enemy"), at, Quat::Euler(0, yaw, 0), holder->transform());
        auto* e = go ? go->GetComponent<ShipEnemy>() : nullptr;
        if (!e) return nullptr;
        // Cleared before setup, so a case could still set its own. With no replacement the body
        // stays where it fell, and its fields can be read after a kill.
        e->deadReplacement.reset();
        setup(*e);
        holder->SetActive(true);
        return e;
    }
    ShipEnemy* Ship(Vec3 at, float yaw = 180.f) {
        return Ship(at, yaw, [](ShipEnemy&) {});
    }
    Entity* Zone(ShipEnemy* e, const std::string& name) {
        // Hit zones ride on the body's bones, anywhere below the enemy.
        Transform* t = ShipEnemy::FindTransform(e->transform(), name);
        return t ? t->entity() : nullptr;
    }
    // An empty enemy name counts the event for everyone. With a name given, an event that has no
    // enemy field is passed over. The list is not cleared between cases, so the result is a
    // running total.
    int Count(const std::string& event, const std::string& enemy = "") const {
        int n = 0;
        for (auto& [name, f] : events)
            if (name == event && (enemy.empty() || (f.find("enemy") && f.find("enemy")->asString() == enemy))) ++n;
        return n;
    }
};

TEST_F(ShipEnemyTest, HealthBelowZeroKillsAndEveryDeathCountsOnceForTheLevel) {
    // The value in left shows the floor at 0: 999 less 1000 reads 0, not -1.
    struct Case { float health; std::vector<float> hits; bool dead; float left; };
    const Case cases[] = {
        {100, {100}, false, 0},           // exactly 0 is still alive
        {100, {100, 0.01f}, true, 0},     // ... and the next hit of any amount kills
        {100, {60, 39.9f}, false, 0.1f},
        {999, {1000}, true, 0},           // the kill-cam and spray damage
        {100, {150, 150}, true, 0},       // a dead enemy takes no more
    };
    for (const Case& c : cases) {
        // Both counters start each case at 0, so a death must bring them to exactly 1. In the last
        // case the first 150 kills and the second must not count again.
        level->killedEnemies = level->levelKilledEnemies = 0;
        ShipEnemy* e = Ship({0, 0, 12}, 180.f, [&](ShipEnemy& s) { s.TotalHelath = c.health; });
        ASSERT_NE(e, nullptr);
        StepFrames(2);
        for (float h : c.hits) e->getDamage(h, e->transform(), false);
        SCOPED_TRACE(c.health);
        EXPECT_EQ(e->Dead, c.dead);
        EXPECT_NEAR(e->TotalHelath, c.left, 1e-3f);
        EXPECT_EQ(level->killedEnemies, c.dead ? 1 : 0);
        EXPECT_EQ(level->levelKilledEnemies, c.dead ? 1 : 0) << "ship kills count for the cash reward";
        EXPECT_TRUE(e->Alerted) << "a hit alerts";
        Object::Destroy(e->transform()->parent()->entity());
        StepFrames(1);
    }
    // Events are not reset between cases, so this is the total: the second, fourth and fifth cases
    // end in a death.
    EXPECT_EQ(Count("enemy_killed"), 3);
}

TEST_F(ShipEnemyTest, HeadZonesDealTheirFixedDamageAndOtherZonesTheWeaponsTimesTheMultiplier) {
    struct Case { const char* zone; float multiplier; bool bombDie; float weapon; float taken; };
    const Case cases[] = {
        {"HeadZone", 1.f, false, 90.f, 25.f},
        {"BodyZone", 1.f, false, 90.f, 90.f},
        {"LegsZone", 0.5f, false, 90.f, 45.f},
        {"BodyZone", 1.f, true, 90.f, 0.f},  // isBombDie ignores weapons ...
    };
    // 500 health outlasts any single hit here, so the damage taken is the difference. A weapon hit
    // of 90 costs 25 at the head, 90 at the body and 90 x 0.5 = 45 at the legs.
    for (const Case& c : cases) {
        ShipEnemy* e = Ship({0, 0, 12}, 180.f, [](ShipEnemy& s) { s.TotalHelath = 500.f; });
        StepFrames(1);
        Entity* zone = Zone(e, c.zone);
        ASSERT_NE(zone, nullptr) << c.zone;
        auto* dm = zone->GetComponent<ZoneDamageManager>();
        dm->damageMultiplier = c.multiplier;
        zone->GetComponent<HitPoint>()->isBombDie = c.bombDie;
        // The kit's damage form, as a weapon delivers it.
        FindDamageReceiver(zone)->ApplyDamage(c.weapon, Vec3::forward(), {}, nullptr, true, false, false);
        EXPECT_FLOAT_EQ(500.f - e->TotalHelath, c.taken) << c.zone << " x" << c.multiplier;
        Object::Destroy(e->transform()->parent()->entity());
        StepFrames(1);
    }
    // ... but still passes its fixed damage through the one-argument form.
    ShipEnemy* e = Ship({0, 0, 12}, 180.f, [](ShipEnemy& s) { s.TotalHelath = 500.f; });
    StepFrames(1);
    HitPoint* body = Zone(e, "BodyZone")->GetComponent<HitPoint>();
    body->isBombDie = true;
    body->ApplyDamage(false);
    EXPECT_FLOAT_EQ(e->TotalHelath, 475.f);
}

TEST_F(ShipEnemyTest, TheFirstShotThatReachesThePlayerIsHarmlessThenEachDealsItsDamageAtTheFireRate) {
    ShipEnemy* e = Ship({0, 0, 5}, 180.f, [](ShipEnemy& s) {
        s.AlertMotions = ShipEnemy::AlertBehaviour::FOLLOWER;
        s.FireDistance = 20.f;
    });
    StepFrames(1);
    e->CanAlert(true);
    std::vector<float> hp;
    float last = player->hitPoints;
    int harmless = -1;
    for (int f = 0; f < 150; ++f) {
        StepFrames(1);
        if (harmless < 0 && e->damagePlayerRef) {
            harmless = f;
            EXPECT_FLOAT_EQ(player->hitPoints, 100.f) << "the shot that found the player dealt nothing";
        }
        // Drops are read once a frame, so two shots landing in one frame would show as a single
        // 1.0 and fail the check for 0.5 below.
        if (player->hitPoints != last) {
            hp.push_back(last - player->hitPoints);
            last = player->hitPoints;
        }
    }
    ASSERT_GE(harmless, 0) << "the enemy found the player";
    EXPECT_FALSE(hp.empty());
    for (float d : hp) EXPECT_FLOAT_EQ(d, 0.5f);
    // 150 frames at 0.2 s between shots: 12 shots after the harmless one at most.
    EXPECT_LE(int(hp.size()), 12);
    // Nine shots after the harmless one take 1.8 s of the 2.5 s that 150 frames last, which leaves
    // about 0.7 s for the enemy to find the player.
    EXPECT_GE(int(hp.size()), 9);
}

TEST_F(ShipEnemyTest, AWalkerVisitsItsWaypointsInOrderStayingAboutHalfItsStayTime) {
    std::vector<Transform*> wps;
    for (int i = 0; i < 3; ++i) {
        wps.push_back(Make("wp" + std::to_string(i))->transform());
        // The points lie 0.05 apart, so the walk takes next to no time and the gaps measured below
        // are almost all waiting.
        wps.back()->SetPosition({0.05f * float(i), 0, 12});
    }
    ShipEnemy* e = Ship({0, 0, 12}, 180.f, [&](ShipEnemy& s) {
        s.BasicBehavior = ShipEnemy::Movement::WALKER;
        s.canDetectPlayer = false;
        for (auto* w : wps) s.Waypoints.push_back(w);
    });
    std::vector<int> order;
    std::vector<float> at;
    int seen = e->nextPoint;
    // Ends at four changes or after 480 frames, so a walker that gets stuck fails the check on the
    // order and does not hang the test.
    for (int f = 0; f < 60 * 8 && order.size() < 4; ++f) {
        StepFrames(1);
        if (e->nextPoint != seen) {
            seen = e->nextPoint;
            order.push_back(seen);
            at.push_back(Time::time);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    // Starts at the second entry, since the time before the first change is no gap between two
    // visits.
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], e->StayTime / 2.f, 0.1f);
}

TEST_F(ShipEnemyTest, ABlockedShotTurnsACroucherIntoAFollowerAndLeavesAFollowerAsItIs) {
    struct Case { ShipEnemy::AlertBehaviour start; bool wall; ShipEnemy::AlertBehaviour after; };
    using AB = ShipEnemy::AlertBehaviour;
    const Case cases[] = {{AB::CROUCHER, true, AB::FOLLOWER}, {AB::FOLLOWER, true, AB::FOLLOWER},
                          {AB::CROUCHER, false, AB::CROUCHER}};
    for (const Case& c : cases) {
        Entity* wall = nullptr;
        if (c.wall) {
            wall = Make("Wall");
            // Halfway between the enemy at z = 12 and the origin, with its top at 1 + 2 = 3, so it
            // covers the straight line of fire.
            wall->transform()->SetPosition({0, 1, 6});
            wall->AddComponent<BoxCollider>()->size = {6, 4, 0.4f};
        }
        Transform* spot = Make("Spot")->transform();
        // The only waypoint is where the enemy already stands, so a destination near the player
        // comes from the change to a follower and not from its route.
        spot->SetPosition({0, 0, 12});
        ShipEnemy* e = Ship({0, 0, 12}, 180.f, [&](ShipEnemy& s) {
            s.BasicBehavior = ShipEnemy::Movement::WALKER;
            s.AlertMotions = c.start;
            s.FireDistance = 3.f;
            s.Waypoints = {spot};
        });
        StepFrames(1);
        e->CanAlert(true);
        StepSeconds(1.f);
        EXPECT_EQ(e->AlertMotions, c.after) << int(c.start) << (c.wall ? " behind a wall" : " in the open");
        if (c.after == AB::FOLLOWER && c.start == AB::CROUCHER) {
            EXPECT_LT((e->Agent->destination() - player->transform()->position()).length(), 0.5f) << "it chases";
        }
        Object::Destroy(e->transform()->parent()->entity());
        if (wall) Object::Destroy(wall);
        StepFrames(1);
    }
}

TEST_F(ShipEnemyTest, AHitDuringAHitReactionDamagesButStartsNoNewReaction) {
    ShipEnemy* e = Ship({0, 0, 12}, 180.f, [](ShipEnemy& s) { s.TotalHelath = 500.f; });
    StepFrames(1);
    e->getDamage(10.f, e->transform(), false);
    ASSERT_TRUE(StepUntil(1.f, [&] { return e->OnHit; })) << "the reaction plays";
    int reaction = e->hitTrg;
    // One hit a frame, all while the first reaction plays. The trigger must keep its value right
    // after each hit, before the next frame runs.
    for (int i = 0; i < 6; ++i) {
        e->getDamage(10.f, e->transform(), false);
        EXPECT_EQ(e->hitTrg, reaction);
        StepFrames(1);
    }
    // Seven hits of 10 in all, the one that began the reaction included: 500 - 70 = 430.
    EXPECT_FLOAT_EQ(e->TotalHelath, 430.f);
}

TEST_F(ShipEnemyTest, AnAlertSpreadsThroughAlertedDetectorsToUnalertedComradesOnly) {
    // Far from the player; a, b and c stand within each other's detectors.
    ShipEnemy* a = Ship({0, 0, 40}, 180.f, [](ShipEnemy& s) { s.entity()->name = "a"; });
    ShipEnemy* b = Ship({2, 0, 40}, 180.f, [](ShipEnemy& s) { s.entity()->name = "b"; });
    ShipEnemy* c = Ship({-2, 0, 40}, 180.f, [](ShipEnemy& s) { s.entity()->name = "c"; });
    StepFrames(5);
    EXPECT_FALSE(b->Alerted);
    c->AlertFrom("test");
    a->AlertFrom("test");
    // The alert spreads when a zone enters an alerted detector: walk b through a's.
    b->transform()->SetPosition({30, 0, 40});
    // Time for b's overlap with a's detector to end; without it the step back would not count as
    // entering.
    StepFrames(5);
    b->transform()->SetPosition({2, 0, 40});
    StepFrames(5);
    EXPECT_TRUE(b->Alerted);
    EXPECT_EQ(Count("enemy_alerted", "b"), 1);
    EXPECT_EQ(Count("enemy_alerted", "c"), 1) << "an alerted enemy is not alerted again";
}

TEST_F(ShipEnemyTest, AnAlertedEnemyPassingAnAlertedDetectorIsNotAlertedAgain) {
    // Alerting runs the whole alert again (the shout among it), so an enemy that already knows
    // must not be alerted a second time by a comrade's detector it walks through.
    ShipEnemy* a = Ship({0, 0, 40}, 180.f, [](ShipEnemy& s) { s.entity()->name = "a"; });
    ShipEnemy* c = Ship({-2, 0, 40}, 180.f, [](ShipEnemy& s) { s.entity()->name = "c"; });
    StepFrames(5);
    a->AlertFrom("test");
    c->AlertFrom("test");
    StepFrames(2);
    // c's detector spreads nothing now; a second alert would set it spreading again.
    HitPoint* cDetector = c->Detector->GetComponent<HitPoint>();
    c->canAlertOther = true;
    cDetector->canAlertOthers = false;
    cDetector->canAllowAlert = true;
    c->transform()->SetPosition({30, 0, 40});
    StepFrames(5);
    c->transform()->SetPosition({-2, 0, 40});
    StepFrames(5);
    EXPECT_FALSE(cDetector->canAlertOthers) << "c walked through a's detector and was alerted again";
}

TEST_F(ShipEnemyTest, ADisarmedDetectorHasItsSphereOffAndNoticesNobody) {
    struct Case { bool armed; bool alerted; };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        // With a range of 6 the enemy at z = 30 does not reach the player at the origin; at z = 27
        // the player is 3 away and inside.
        ShipEnemy* e = Ship({0, 0, 30}, 180.f, [&](ShipEnemy& s) {
            s.canDetectPlayer = c.armed;
            s.DetectorRange = 6.f;
        });
        StepFrames(2);
        auto* sphere = e->Detector->GetComponent<SphereCollider>();
        EXPECT_EQ(sphere->enabled(), c.armed);
        EXPECT_FLOAT_EQ(sphere->radius, 6.f);
        player->transform()->SetPosition({0, 0, 27});
        StepFrames(5);
        EXPECT_EQ(e->Alerted, c.alerted) << (c.armed ? "armed" : "disarmed");
        // Back out of range before the next enemy wakes, or it would start with the player beside
        // it.
        player->transform()->SetPosition({0, 0, 0});
        Object::Destroy(e->transform()->parent()->entity());
        StepFrames(2);
    }
}

TEST_F(ShipEnemyTest, SprayParticlesKillOnceOneAndAHalfSecondsAfterTheFirstContact) {
    ShipEnemy* e = Ship({0, 0, 12});
    StepFrames(1);
    auto* spray = Make("Spray")->AddComponent<SprayCollisionHandler>();
    Entity* body = Zone(e, "BodyZone");
    spray->OnParticleHit(body);
    StepSeconds(0.4f);
    // If later contacts restarted the delay, those at 0.4 s and 0.8 s would move the death to 1.9
    // s or 2.3 s.
    spray->OnParticleHit(body);
    StepSeconds(0.4f);
    spray->OnParticleHit(Zone(e, "HeadZone"));
    StepSeconds(0.6f);
    EXPECT_FALSE(e->Dead) << "1.4 s after the first contact";
    StepSeconds(0.15f);
    EXPECT_TRUE(e->Dead) << "1.55 s after the first contact";
    // Long enough for a kill started by the second or third contact to have landed too, so totals
    // of 1 show that they started none.
    StepSeconds(2.f);
    EXPECT_EQ(level->killedEnemies, 1);
    EXPECT_EQ(Count("takedown"), 1);
    // The enemy's own object is not on the "Enemy" layer (only its zones are): nothing starts.
    ShipEnemy* other = Ship({3, 0, 12});
    StepFrames(1);
    spray->OnParticleHit(other->entity());
    StepSeconds(2.f);
    EXPECT_FALSE(other->Dead);
    EXPECT_EQ(level->killedEnemies, 1);
}

}  // namespace
}  // namespace vk::test
