// The enemy soldier: from arrival at its spot to the first shot, the clip and reload cycle,
// shots landing on the player 0.3 s later, silence out of range, hits by zone (also through
// the kit's weapon), death with its ragdoll, the rope descent of a commando, and the inert
// sky-diver type.
#include <cmath>

#include "EnemyFixture.h"
#include "enemies/DamageManager.h"
#include "platform/anim/Animator.h"
#include "platform/kit/Weapon.h"
#include "platform/nav/NavAgent.h"

namespace vk::test {
namespace {

using Vornek::AIController;
using Vornek::BodyParts;
using Vornek::State;

class SoldierTest : public EnemyTest {
protected:
    // Returns the first zone of the given part. ADD_FAILURE does not stop the test, so a null
    // still goes back to the caller.
    Vornek::DamageManager* Zone(AIController* s, BodyParts part) {
        for (auto* z : s->GetComponentsInChildren<Vornek::DamageManager>())
            if (z->bodyPart == part) return z;
        ADD_FAILURE() << "no zone " << int(part);
        return nullptr;
    }
    // currentAmmo counts up within a clip and currentClip counts the clips finished, so three
    // clips of three and one more shot make 10.
    int ShotsFired(AIController* s) const { return s->currentClip * s->ammoSize + s->currentAmmo; }
};

// Arrival is taken as time zero and the shot counter is polled once a frame, which places each
// shot to within a frame. The shots should come near 3, 4, 5, 8, 9, 10, 13, 14, 15 and 19 seconds.
TEST_F(SoldierTest, FromArrivalTheFirstShotComesAfterReloadTimeAndTwoAndAHalfSecondsThenClipsOfThree) {
    Vornek::WavesPoint* spot = Spot({0, 0, 20});
    AIController* s = Soldier({0, 0, 20});
    ASSERT_NE(s, nullptr);
    s->coverPoint = spot;
    s->reloadTime = 0.5f;
    const float hp = player->hitPoints;

    // Without openFireSeconds the soldier reloads on arrival, so the RELOAD state marks the moment
    // it reached its spot.
    ASSERT_TRUE(StepUntil(5.f, [&] { return s->state == State::RELOAD; })) << "the soldier arrives at its spot";
    EXPECT_TRUE(s->agent->isStopped);
    // Each shot: the time it was fired, and the hit points 0.3 s later.
    std::vector<float> shotTimes;
    const double arrival = Time::timeAsDouble;
    int seen = 0;
    // The limit is 30 seconds of game time. Ten shots need a little over 19, so a soldier that
    // stalls ends the loop instead of hanging the test.
    for (int frame = 0; frame < 60 * 30 && shotTimes.size() < 10; ++frame) {
        StepFrames(1);
        int fired = ShotsFired(s);
        if (fired != seen) {
            shotTimes.push_back(float(Time::timeAsDouble - arrival));
            seen = fired;
        }
    }
    // This must be an ASSERT: the checks below index up to the tenth entry.
    ASSERT_GE(shotTimes.size(), 10u);
    const float frame = 1.f / 60.f;
    EXPECT_NEAR(shotTimes[0], 0.5f + 2.5f, 3 * frame) << "reloadTime + 2.5 s plus two frames";
    // These are the second and third shots of each clip, one second and one frame after the shot
    // before.
    for (int i : {1, 2, 4, 5, 7, 8})
        EXPECT_NEAR(shotTimes[std::size_t(i)] - shotTimes[std::size_t(i - 1)], 1.f + frame, 1.5f * frame) << "shot " << i;
    // Shots 3 and 6 open the second and third clips, so a whole reload lies in front of them: 0.5
    // + 2.5 = 3 seconds.
    for (int i : {3, 6})
        EXPECT_NEAR(shotTimes[std::size_t(i)] - shotTimes[std::size_t(i - 1)], 0.5f + 2.5f + frame, 3 * frame)
            << "a reload between clips before shot " << i;
    // After the ninth shot (the third clip) the soldier goes idle, runs to its spot again
    // (already there) and reloads: 1 s more than a reload.
    EXPECT_NEAR(shotTimes[9] - shotTimes[8], 1.f + 0.5f + 2.5f + 3 * frame, 4 * frame);
    EXPECT_EQ(s->currentClip, 3);

    // Every shot hit the standing player, 4 points each.
    StepSeconds(0.4f);
    // The wait lets the tenth shot land too, as damage comes 0.3 seconds after firing.
    EXPECT_FLOAT_EQ(player->hitPoints, hp - 10 * s->damage);
}

TEST_F(SoldierTest, WithOpenFireSecondsTheFirstClipComesThatLongAfterArrivalAimedAndLaterClipsAreReloaded) {
    Vornek::WavesPoint* spot = Spot({0, 0, 20});
    AIController* s = Soldier({0, 0, 20});
    ASSERT_NE(s, nullptr);
    s->coverPoint = spot;
    s->reloadTime = 0.5f;
    s->openFireSeconds = 0.8f;
    // It arrives facing away from the player, toward a wall: the aim turns it round before
    // the first shot (unturned, that shot would go into the wall).
    s->transform()->SetRotation(Quat::LookAlong({0, 0, 1}));
    if (s->spawnPoint) s->spawnPoint->SetRotation(Quat::LookAlong({0, 0, 1}));
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({0, 1.5f, 24});
    // The wall fills z 23.75 to 24.25, behind a soldier at z 20 as seen from the player, so it
    // blocks only a shot fired the wrong way.
    wall->AddComponent<BoxCollider>()->size = {6, 4, 0.5f};
    const float hp = player->hitPoints;
    ASSERT_TRUE(StepUntil(5.f, [&] { return s->state == State::FIRE; })) << "the soldier arrives at its spot";
    const double arrival = Time::timeAsDouble;
    std::vector<float> shotTimes;
    int seen = 0;
    for (int frame = 0; frame < 60 * 12 && shotTimes.size() < 4; ++frame) {
        StepFrames(1);
        if (ShotsFired(s) != seen) {
            shotTimes.push_back(float(Time::timeAsDouble - arrival));
            seen = ShotsFired(s);
        }
    }
    ASSERT_EQ(shotTimes.size(), 4u);
    const float frame = 1.f / 60.f;
    EXPECT_NEAR(shotTimes[0], 0.8f, 3 * frame) << "no reload before the first clip";
    // openFireSeconds shortens the first clip's wait only; the fourth shot waits the usual 3
    // seconds.
    EXPECT_NEAR(shotTimes[3] - shotTimes[2], 0.5f + 2.5f + frame, 3 * frame) << "the second clip is reloaded";
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(player->hitPoints, hp - 4 * s->damage) << "the first shot, aimed during the wait, hit too";
}

// Setting the state to FIRE by hand skips the run and the reload, so the first shot comes soon and
// its delay can be measured alone.
TEST_F(SoldierTest, AShotLandsThreeTenthsOfASecondAfterItIsFired) {
    AIController* s = Soldier({0, 0, 15});
    s->state = State::FIRE;
    const float hp = player->hitPoints;
    // currentAmmo turns 1 on the frame of the first shot, which starts the clock for the checks
    // below.
    ASSERT_TRUE(StepUntil(2.f, [&] { return s->currentAmmo == 1; }));
    EXPECT_TRUE(s->muzzleFlash->activeSelf());
    EXPECT_TRUE(s->bulletTracer->activeSelf());
    EXPECT_TRUE(s->hitCollider && s->hitCollider->CompareTag("Player"));
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(player->hitPoints, hp);
    StepSeconds(0.1f);
    // The two waits enclose the delay: nothing has landed at 0.25 seconds, and the damage is there
    // by 0.35. The second shot is still more than half a second away, so exactly one hit counts.
    EXPECT_FLOAT_EQ(player->hitPoints, hp - s->damage);
    EXPECT_FALSE(s->muzzleFlash->activeSelf());
    EXPECT_FALSE(s->bulletTracer->activeSelf());
}

// The cases hold the limit between 49 and 50 units, with 50 itself already out of range. Each
// soldier starts with its back to the player, so facing the player proves that it turned.
TEST_F(SoldierTest, APlayerOutOfRangeIsNeitherShotNorFaced) {
    struct Case { float distance; bool fires; };
    for (Case c : {Case{49.f, true}, Case{50.f, false}, Case{60.f, false}}) {
        // Facing away from the player (+z) at the given distance straight ahead of it.
        AIController* s = Soldier({0, 0, c.distance}, 0.f);
        s->state = State::FIRE;
        StepSeconds(1.5f);
        EXPECT_EQ(s->currentAmmo > 0, c.fires) << c.distance;
        float facing = Vec3::Dot(s->transform()->forward(), Vec3::back());
        // A dot product above 0.9 means within about 26 degrees of the player. A soldier that
        // never turned gives -1.
        EXPECT_EQ(facing > 0.9f, c.fires) << c.distance << ": facing the player";
        // The soldier is gone before the next case, so it cannot shoot or stand in the way there.
        Object::Destroy(s->entity());
        StepFrames(1);
    }
}

TEST_F(SoldierTest, HitsByZone) {
    struct Case {
        const char* what;
        BodyParts zone;
        float dmg, health, current;
        float left;  // health left (when alive)
        bool dies;
        int headShots;
    };
    // A head hit takes life.health from currentHealth whatever its damage, so 150 - 100 leaves 50.
    // Body and legs take the damage given: 25 - 10 leaves 15, while 25 - 30 kills.
    const Case cases[] = {
        {"a head hit of 0 takes a whole health", BodyParts::Head, 0, 100, 100, 0, true, 1},
        {"a head hit that does not kill still counts", BodyParts::Head, 0, 100, 150, 50, false, 1},
        {"a body hit takes its damage", BodyParts::Body, 10, 100, 25, 15, false, 0},
        {"legs like the body", BodyParts::Legs, 30, 100, 25, 0, true, 0},
    };
    for (const Case& c : cases) {
        // The counter belongs to the level and outlives each soldier, so it starts again from 0
        // for every case.
        level->headShotKilled = 0;
        AIController* s = Soldier({3, 0, 10});
        s->life.health = c.health;
        s->life.currentHealth = c.current;
        StepFrames(1);
        Entity* go = s->entity();
        Zone(s, c.zone)->ApplyDamage(c.dmg, Vec3::forward(), {}, nullptr, true, false);
        EXPECT_EQ(level->headShotKilled, c.headShots) << c.what;
        EXPECT_EQ(s->life.isDead, c.dies) << c.what;
        EXPECT_TRUE(s->isAlert) << c.what;
        if (!c.dies) {
            EXPECT_FLOAT_EQ(s->life.currentHealth, c.left) << c.what;
            EXPECT_TRUE(s->anim->GetBool("Hit")) << c.what;
        }
        // The Ref turns empty when the entity is destroyed, while the plain pointer would dangle.
        // It is therefore the Ref that decides whether the pointer may still be used.
        Ref<Entity> ref = go;
        StepFrames(1);
        EXPECT_EQ(!ref, c.dies) << c.what << ": a dead soldier is removed at once";
        if (ref) Object::Destroy(go);
        StepFrames(1);
    }
}

// The same zones are hit by a real shot. With 34 damage against 100 health, only the head rule can
// kill; the body is left with 66.
TEST_F(SoldierTest, TheKitsWeaponKillsOnAHeadShotAndWoundsOnTheBody) {
    struct Case { BodyParts zone; bool dies; int headShots; float healthLeft; };
    for (Case c : {Case{BodyParts::Head, true, 1, 0}, Case{BodyParts::Body, false, 0, 100 - 34}}) {
        level->headShotKilled = 0;
        AIController* s = Soldier({0, 0, 12});
        StepFrames(2);  // hit zones mount on their bones at start
        // The zones have just moved onto their bones, and the physics must know their new places
        // before a ray is cast at them.
        Physics::SyncTransforms();
        Entity* gun = Make("Gun");
        auto* weapon = gun->AddComponent<Weapon>();
        weapon->damage = 34;
        weapon->spread = 0;
        Vec3 aim = Zone(s, c.zone)->transform()->position();
        // The gun stands at the zone's own height and spread is 0, so the shot flies level and
        // straight at the zone's centre.
        gun->transform()->SetPosition({0, aim.y, 2});
        gun->transform()->LookAt(aim);
        ASSERT_TRUE(weapon->Fire());
        EXPECT_EQ(level->headShotKilled, c.headShots);
        EXPECT_EQ(s->life.isDead, c.dies);
        if (!c.dies) { EXPECT_FLOAT_EQ(s->life.currentHealth, c.healthLeft); }
        // A dead soldier removes itself, so only the survivor is destroyed here.
        if (!c.dies) Object::Destroy(s->entity());
        Object::Destroy(gun);
        StepFrames(1);
    }
}

TEST_F(SoldierTest, DeathLeavesARagdollPushedAwayFromThePlayerForEightSeconds) {
    Vornek::WavesPoint* spot = Spot({0, 0, 10});
    spot->isUsed = true;
    AIController* s = Soldier({0, 0, 10});
    s->coverPoint = spot;
    StepFrames(1);
    Zone(s, BodyParts::Body)->ApplyDamage(1000.f, {}, {}, nullptr, true, false);
    // No frame has passed since the hit: the death itself frees the spot, within ApplyDamage.
    EXPECT_FALSE(spot->isUsed);
    EXPECT_FLOAT_EQ(s->forceDirection.y, 0.7f);
    EXPECT_NEAR(s->forceDirection.z, 1.f, 1e-4f) << "along the player's view (+z)";
    std::vector<Entity*> bodies;
    for (auto* rb : world.FindAll<Rigidbody>())
        if (rb->entity()->name.starts_with("SoldierRagdoll")) bodies.push_back(rb->entity());
    ASSERT_EQ(bodies.size(), 1u);
    // The Ref lets the last check see that the body has been removed.
    Ref<Entity> body = bodies[0];
    StepSeconds(0.3f);
    EXPECT_GT(body->transform()->position().z, 10.05f) << "pushed away from the player";
    StepSeconds(7.4f);
    // 0.3 + 7.4 is 7.7 seconds after death, just before the limit; the next wait reaches 8.1, just
    // past it.
    EXPECT_TRUE(body);
    StepSeconds(0.4f);
    EXPECT_FALSE(body);
}

TEST_F(SoldierTest, ACommandoSlidesDownItsRopeLandsAndThenFights) {
    Vornek::WavesPoint* spot = Spot({2, 0, 18});
    Entity* tpl = Prefab("prefabs/commando");
    // An inactive template gives an inactive copy, so the type, spot and speed can be set before
    // the commando starts. The template is switched on again once the copy is made.
    tpl->SetActive(false);
    Entity* go = Spawn(tpl, {0, 5, 20}, Quat::Euler(0, 180, 0));
    tpl->SetActive(true);
    auto* s = go->GetComponent<AIController>();
    s->enemyType = AIController::Type::Commando;
    s->coverPoint = spot;
    s->fallingSpeed = 3.f;  // the figures below are for 3 units a second
    go->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(s->commandoState, AIController::CommandoState::Fall);
    // The agent is off during the descent, and comes back on at the landing step below.
    EXPECT_FALSE(s->agent->enabled());
    EXPECT_FLOAT_EQ(s->anim->GetLayerWeight(AIController::ropeLayer), 1.f);
    EXPECT_FLOAT_EQ(s->anim->GetFloat("Type"), 1.f);
    EXPECT_FALSE(s->anim->GetBool("Ground"));

    // 3 units a second until the ground is within 0.5 below: 4.5 units, 1.5 s.
    const double from = Time::timeAsDouble;
    float y0 = go->transform()->position().y;
    StepSeconds(0.5f);
    // Half a second at 3 units a second is 1.5 units.
    EXPECT_NEAR(y0 - go->transform()->position().y, 1.5f, 0.06f);
    ASSERT_TRUE(StepUntil(2.f, [&] { return s->commandoState == AIController::CommandoState::Land; }));
    EXPECT_NEAR(Time::timeAsDouble - from, 1.5, 0.05);
    EXPECT_LT(go->transform()->position().y, 0.51f);
    StepFrames(1);  // the landing step
    EXPECT_TRUE(s->anim->GetBool("Ground"));
    EXPECT_TRUE(s->agent->enabled());
    StepSeconds(0.25f);
    EXPECT_EQ(s->commandoState, AIController::CommandoState::End);
    // Once down, the commando becomes an ordinary soldier, and from there it runs to its spot and
    // reloads like the others.
    EXPECT_EQ(s->enemyType, AIController::Type::Soldier);
    EXPECT_FLOAT_EQ(s->anim->GetLayerWeight(AIController::ropeLayer), 0.f);
    EXPECT_FLOAT_EQ(s->anim->GetFloat("Type"), 0.f);
    EXPECT_TRUE(StepUntil(8.f, [&] { return s->state == State::RELOAD; })) << "the soldier runs to its spot";
    EXPECT_LT(Vec3::Distance(go->transform()->position(), spot->transform()->position()), 1.2f);
}

// An empty mask means the search for ground finds nothing, so the Fall state has no end. Falling
// from 5 to below -3 shows that the ground's own collider does not stop the figure either.
TEST_F(SoldierTest, ACommandoWhoseMaskMissesTheGroundKeepsFalling) {
    Entity* tpl = Prefab("prefabs/commando");
    tpl->SetActive(false);
    Entity* go = Spawn(tpl, {0, 5, 20}, Quat::identity());
    tpl->SetActive(true);
    auto* s = go->GetComponent<AIController>();
    s->enemyType = AIController::Type::Commando;
    s->hitMask = LayerMask::Nothing();
    go->SetActive(true);
    StepSeconds(3.f);
    EXPECT_EQ(s->commandoState, AIController::CommandoState::Fall);
    EXPECT_LT(go->transform()->position().y, -3.f);
}

// The type is set before the first frame, so neither routine gets started. The spot lies away from
// the soldier, so a soldier that did act would have to move.
TEST_F(SoldierTest, ASkyDiverTypeDoesNothingOnItsOwn) {
    Vornek::WavesPoint* spot = Spot({0, 0, 10});
    AIController* s = Soldier({4, 0, 14});
    s->enemyType = AIController::Type::SkyDiver;
    s->coverPoint = spot;
    Vec3 at = s->transform()->position();
    StepSeconds(4.f);
    EXPECT_EQ(s->state, State::IDLE);
    EXPECT_FALSE(s->IsRoutineRunning("FSM"));
    EXPECT_FALSE(s->IsRoutineRunning("Commando"));
    EXPECT_EQ(s->transform()->position(), at);
    EXPECT_EQ(s->currentAmmo, 0);
}

TEST_F(SoldierTest, ASoldierMadeToFireShootsAtOnceWithoutRunning) {
    AIController* s = Soldier({0, 0, 16});
    s->state = State::FIRE;
    Vec3 at = s->transform()->position();
    StepSeconds(0.2f);
    // Shots in a clip are a second apart, so 0.2 seconds leaves room for exactly one.
    EXPECT_EQ(s->currentAmmo, 1);
    EXPECT_EQ(s->transform()->position(), at);
}

TEST_F(SoldierTest, RayCastAlertNoticesAPlayerInSightOnly) {
    AIController* s = Soldier({0, 0, 12});
    StepFrames(1);
    s->RayCastAlert();
    EXPECT_TRUE(s->isAlert);
    // The flag is cleared by hand, so that the second call alone decides the result.
    s->Alert(false);
    Entity* wall = Make("Wall");
    // The wall stands halfway between the soldier at z 12 and the player, across the line of
    // sight.
    wall->transform()->SetPosition({0, 1, 6});
    wall->AddComponent<BoxCollider>()->size = {6, 4, 0.5f};
    StepFrames(1);
    s->RayCastAlert();
    EXPECT_FALSE(s->isAlert);
}

TEST_F(SoldierTest, AnimationOperationsSetTheParametersAsTheTableSays) {
    AIController* s = Soldier({0, 0, 12});
    s->state = State::NONE;
    StepFrames(1);
    Animator* a = s->anim.get();
    auto bools = [&] { return std::vector<bool>{a->GetBool("Run"), a->GetBool("Shoot"), a->GetBool("Reload")}; };
    s->RunAnimation();
    EXPECT_EQ(bools(), (std::vector<bool>{true, false, false}));
    s->ShootAnimation();
    EXPECT_EQ(bools(), (std::vector<bool>{false, true, false}));
    s->ReloadAnimation();
    EXPECT_EQ(bools(), (std::vector<bool>{false, false, true}));
    // Shoot is set by hand as a marker: a ReloadAnimation that did its work again would clear it.
    a->SetBool("Shoot", true);
    s->ReloadAnimation();  // already reloading: nothing changes
    EXPECT_EQ(bools(), (std::vector<bool>{false, true, true}));
    // All three are now true, so the next check shows which of them IdleAnimation touches.
    a->SetBool("Run", true);
    s->IdleAnimation();  // only Run is cleared
    EXPECT_EQ(bools(), (std::vector<bool>{false, true, true}));
    s->OnGroundAnimation(true);
    EXPECT_TRUE(a->GetBool("Ground"));
    s->SetType(2);
    EXPECT_FLOAT_EQ(a->GetFloat("Type"), 2.f);
}

}  // namespace
}  // namespace vk::test
