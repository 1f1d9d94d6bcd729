// The bot's human limits: it sees only soldiers whose head is in sight, waits a reaction
// before turning to a new target, turns no faster than its cap, and its skill sets how good;
// on a ship it sees only the enemies on screen and in sight.
#include "app/BotHand.h"
#include "app/BotShip.h"
#include "enemies/EnemyFixture.h"
#include "enemies/RPGRocket.h"
#include "enemies/ShipEnemy.h"
#include "platform/render/Camera.h"

namespace vk::test {
namespace {

using app::AimHand;
using app::HumanLimits;
using app::SeenTarget;

class BotHandTest : public EnemyTest {
protected:
    /// A ship enemy copied from the game's prefab at `at`, facing the player.
    ShipEnemy* Ship(Vec3 at) {
        Entity* holder = Make("Holder");
        holder->SetActive(false);
        Entity* go = Spawn(Prefab("prefabs/ship_enemy"), at, Quat::Euler(0, 180, 0), holder->transform());
        holder->SetActive(true);
        return go ? go->GetComponent<ShipEnemy>() : nullptr;
    }
    /// The player's camera at `eye`, looking along +z (60 degrees high, the screen's width).
    Camera* Eye(Vec3 eye) {
        Entity* go = Make("Eye");
        go->transform()->SetPosition(eye);
        return go->AddComponent<Camera>();
    }
};

TEST_F(BotHandTest, TheEyeSeesOnlySoldiersOnScreenWhoseHeadIsInSight) {
    Vornek::AIController* open = Soldier({6, 0, 20});
    Vornek::AIController* hidden = Soldier({0, 0, 12});   // nearer, but behind a wall
    Vornek::AIController* aside = Soldier({-9, 0, 2});    // nearest, in the open, but off the screen's left edge
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({0, 1.5f, 8});
    wall->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
    StepFrames(2);
    Camera* eye = Eye({0, 1.6f, 0});
    SeenTarget seen = app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers);
    EXPECT_EQ(seen.soldier, open);
    eye->transform()->SetRotation(Quat::Euler(0, -70, 0));
    EXPECT_EQ(app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers).soldier, aside) << "turned toward it, it shows";
    eye->transform()->SetRotation(Quat::identity());
    Object::Destroy(wall);
    StepFrames(1);
    EXPECT_EQ(app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers).soldier, hidden) << "the wall gone, the nearer one";
    Object::Destroy(hidden->entity());
    Object::Destroy(open->entity());
    StepFrames(1);
    EXPECT_EQ(app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers).soldier, nullptr) << "the one aside stays unseen";
}

TEST_F(BotHandTest, AnAimingRocketSoldierGoesFirstAndItsRocketIsSeenOnItsWayInSight) {
    Vornek::AIController* rifle = Soldier({4, 0, 12});
    Vornek::AIController* rocket = Soldier({-4, 0, 20}, 180.f, "prefabs/rocket_soldier");
    ASSERT_NE(rocket, nullptr);
    rocket->state = Vornek::State::FIRE;
    Camera* eye = Eye({0, 1.6f, 0});
    const Vec3 head{0, 1.6f, 0};
    StepFrames(20);  // it turns onto the player, then aims
    ASSERT_TRUE(rocket->AimingRocket());
    EXPECT_EQ(app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers, 90.f, rifle).soldier, rocket)
        << "the one aiming a rocket, over the one being fought";
    EXPECT_FALSE(app::RocketThreatSeen(*eye, head, Physics::DefaultRayLayers)) << "nothing on its way yet";

    ASSERT_TRUE(StepUntil(2.f, [&] { return !rocket->AimingRocket(); }));
    StepFrames(3);
    EXPECT_EQ(app::NearestSeenSoldier(*eye, Physics::DefaultRayLayers).soldier, rifle) << "its aim over, the nearer one";
    ASSERT_FALSE(FindAll<RPGRocket>().empty());
    EXPECT_TRUE(app::RocketThreatSeen(*eye, head, Physics::DefaultRayLayers)) << "the rocket on its way";
    EXPECT_FALSE(app::RocketThreatSeen(*eye, {30, 1.6f, 0}, Physics::DefaultRayLayers)) << "a rocket aimed elsewhere";
    eye->transform()->SetRotation(Quat::Euler(0, 180, 0));
    EXPECT_FALSE(app::RocketThreatSeen(*eye, head, Physics::DefaultRayLayers)) << "looking the other way";
    eye->transform()->SetRotation(Quat::identity());
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({0, 1.5f, 1.5f});
    wall->AddComponent<BoxCollider>()->size = {1.f, 1.f, 0.2f};
    Physics::SyncTransforms();
    EXPECT_FALSE(app::RocketThreatSeen(*eye, head, Physics::DefaultRayLayers)) << "behind a wall";
}

TEST_F(BotHandTest, AShotOffScreenIsHeardWithinRangeWhileItsFlashShows) {
    Vornek::AIController* aside = Soldier({12, 0, 0}, 270.f);   // off the screen's right edge
    Vornek::AIController* ahead = Soldier({0, 0, 15});           // on screen
    Vornek::AIController* far = Soldier({-45, 0, 0}, 90.f);      // off screen, out of hearing
    Camera* eye = Eye({0, 1.6f, 0});
    StepFrames(2);
    Vec3 from;
    EXPECT_FALSE(app::HeardOffScreen(*eye, 30.f, from)) << "nobody fires";
    for (auto* s : {aside, ahead, far}) s->muzzleFlash->SetActive(true);
    ASSERT_TRUE(app::HeardOffScreen(*eye, 30.f, from));
    EXPECT_LT(Vec3::Distance(from, app::HeadOf(*aside)), 0.01f) << "the one beside, not the one on screen nor the far one";
    aside->muzzleFlash->SetActive(false);
    EXPECT_FALSE(app::HeardOffScreen(*eye, 30.f, from));
}

TEST_F(BotHandTest, ANewTargetWaitsTheReactionThenTheTurnIsCapped) {
    Vornek::AIController* s = Soldier({20, 0, 20});  // 45 degrees to the right
    StepFrames(2);
    const HumanLimits limits = HumanLimits::ForSkill(0.5f);
    EXPECT_NEAR(limits.reactionSeconds, 0.25f, 1e-6f);
    AimHand hand(limits, 7);
    const Vec3 eye{0, 1.6f, 0};
    const SeenTarget target{s, app::HeadOf(*s), 28.f};
    const float dt = 1.f / 60.f;
    double now = 10.0;
    int stillFrames = 0;
    Vec2 turn;
    for (; stillFrames < 60; ++stillFrames, now += dt) {
        turn = hand.Turn(eye, Vec3::forward(), target, now, dt);
        if (turn.x != 0.f || turn.y != 0.f) break;
    }
    EXPECT_NEAR(stillFrames * dt, limits.reactionSeconds, 1.5f * dt) << "no turn before the reaction";
    EXPECT_GT(turn.x, 0.f) << "then to the right";
    EXPECT_LE(turn.x, limits.turnDegreesPerSecond * dt + 1e-4f) << "no faster than the cap";
    EXPECT_FALSE(hand.OnTarget()) << "45 degrees off";

    // Skill orders the limits: a sharper player reacts sooner, turns faster, wanders less.
    const HumanLimits low = HumanLimits::ForSkill(0.2f), high = HumanLimits::ForSkill(1.f);
    EXPECT_GT(low.reactionSeconds, limits.reactionSeconds);
    EXPECT_GT(limits.reactionSeconds, high.reactionSeconds);
    EXPECT_LT(low.turnDegreesPerSecond, high.turnDegreesPerSecond);
    EXPECT_GT(low.wanderDegrees, high.wanderDegrees);
    EXPECT_EQ(HumanLimits::ForSkill(3.f).reactionSeconds, high.reactionSeconds) << "skill is clamped to 0..1";
}

TEST_F(BotHandTest, TheShipBotsEyeSeesOnlyShipEnemiesOnScreenAndInSight) {
    level->TotalEnemies = 100;
    ShipEnemy* behind = Ship({0, 0, -6});   // nearest, but behind the eye
    ShipEnemy* walled = Ship({-2, 0, 10});  // on screen, behind a wall
    ShipEnemy* open = Ship({3, 0, 14});     // on screen, in the open
    ShipEnemy* far = Ship({7, 0, 17});      // on screen, in the open, a little farther
    ASSERT_TRUE(behind && walled && open && far);
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({-2, 1.5f, 7});
    wall->AddComponent<BoxCollider>()->size = {2, 3, 0.4f};
    StepFrames(2);
    Camera* eye = Eye({0, 1.6f, 0});
    Vec3 aim;
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim), open);
    EXPECT_LT(Vec3::Distance(aim, open->transform()->position() + Vec3{0, 1.25f, 0}), 0.6f) << "aimed at its body";
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim, far), far) << "the one being fought, while in sight";
    EXPECT_LT(Vec3::Distance(aim, far->transform()->position() + Vec3{0, 1.25f, 0}), 0.6f);
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim, walled), open) << "one kept but out of sight gives way";
    eye->transform()->SetRotation(Quat::Euler(0, 180, 0));
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim), behind) << "turned round, the one behind shows";
    Object::Destroy(behind->entity());
    Object::Destroy(open->entity());
    Object::Destroy(far->entity());
    StepFrames(1);
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim), nullptr) << "the walled one stays unseen";
    eye->transform()->SetRotation(Quat::identity());
    EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim), nullptr) << "and unseen facing it";
}

// The camera behind the player's back sees past the player's own body and the gun it holds, as
// a player's eye does, but never past a wall; a plain ray (no player to see past) is stopped by both.
TEST_F(BotHandTest, TheShipBotsEyeSeesPastThePlayersOwnBodyAndGunButNotAWall) {
    level->TotalEnemies = 100;
    ShipEnemy* enemy = Ship({0, 0, 12});
    ASSERT_NE(enemy, nullptr);
    // The fixture's player stands at the origin (a capsule 1.8 high); its gun sticks out ahead.
    auto* body = player->entity()->GetComponent<CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    Entity* gun = Make("Gun", player->transform());
    gun->layer = Layers::Weapon;
    gun->transform()->SetLocalPosition({0, 1.35f, 0.8f});
    auto* gunBox = gun->AddComponent<BoxCollider>();
    gunBox->size = {0.3f, 0.3f, 0.8f};
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({0, 1.5f, 6});
    wall->AddComponent<BoxCollider>()->size = {2, 3, 0.4f};
    Camera* eye = Eye({0, 1.45f, -3});  // over the shoulder, the body square in the way
    struct Case {
        const char* what;
        bool body, gun, wall;
        bool seen;
    };
    const Case cases[] = {
        {"in the open", false, false, false, true},
        {"behind the player's body", true, false, false, true},
        {"behind the gun it holds", false, true, false, true},
        {"behind the body, the gun and a wall", true, true, true, false},
        {"behind a wall", false, false, true, false},
    };
    for (const Case& c : cases) {
        body->SetEnabled(c.body);
        gunBox->SetEnabled(c.gun);
        wall->SetActive(c.wall);
        StepFrames(1);
        Vec3 aim;
        EXPECT_EQ(app::SeenShipEnemy(*eye, player->entity(), aim), c.seen ? enemy : nullptr) << c.what;
        const bool inTheWay = c.body || c.gun || c.wall;
        EXPECT_EQ(app::SeenShipEnemy(*eye, nullptr, aim), inTheWay ? nullptr : enemy) << c.what << ", seeing past nothing";
    }
}

// The crosshair is blocked only by something that is not an enemy and stands more than a unit
// short of the aim (a crate's corner beside the camera), and its surface tells which way to step.
// (Another enemy in front does not block it.)
TEST_F(BotHandTest, TheCrosshairIsBlockedBySomethingNearButNotByTheEnemyOrWhatStandsByIt) {
    level->TotalEnemies = 100;
    ShipEnemy* enemy = Ship({0, 0, 12});
    ASSERT_NE(enemy, nullptr);
    Camera* eye = Eye({0, app::BodyOf(*enemy).y, 0});  // level with its body, looking straight at it
    const LayerMask shots{~((1u << Layers::Player) | (1u << Layers::NoRayHits))};
    Entity* thing = Make("Thing");
    auto* box = thing->AddComponent<BoxCollider>();
    struct Case {
        const char* what;
        bool there;
        Vec3 at, size;
        float yaw;
        bool blocked;
        float side;
    };
    const Case cases[] = {
        {"nothing in the way", false, {}, {}, 0, false, 0},
        {"a crate square before the camera", true, {0, 0, 1.5f}, {1, 1, 0.2f}, 0, true, 0},
        {"a truck's corner on the right, its face turned left", true, {0.4f, 0, 2}, {1, 2, 1}, 45, true, -1},
        {"a truck's corner on the left, its face turned right", true, {-0.4f, 0, 2}, {1, 2, 1}, -45, true, 1},
        {"a rail just before the enemy", true, {0, 0, 11.2f}, {2, 0.3f, 0.1f}, 0, false, 0},
    };
    for (const Case& c : cases) {
        thing->SetActive(c.there);
        thing->transform()->SetPosition(c.at + Vec3{0, eye->transform()->position().y, 0});
        thing->transform()->SetRotation(Quat::Euler(0, c.yaw, 0));
        box->size = c.size;
        StepFrames(1);
        float side = 7.f;
        EXPECT_EQ(app::CrosshairBlocked(*eye, app::BodyOf(*enemy), shots, side), c.blocked) << c.what;
        if (c.blocked) { EXPECT_EQ(side, c.side) << c.what; }
    }
    thing->SetActive(false);
    ASSERT_NE(Ship({0, 0, 6}), nullptr);
    StepFrames(1);
    float side = 0.f;
    EXPECT_FALSE(app::CrosshairBlocked(*eye, app::BodyOf(*enemy), shots, side)) << "another enemy in front: a shot at it is no waste";
}

// A push of the ship bot's stick goes where there is ground a step ahead (or a jump down); at
// an edge it goes along it, to whichever side has ground; water is no ground.
TEST_F(BotHandTest, TheShipBotsPushKeepsToGroundAndGoesAlongAnEdge) {
    auto box = [&](const char* name, Vec3 at, Vec3 size, int layer) {
        Entity* go = Make(name);
        go->layer = layer;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
    };
    // A deck 4 by 4 standing at height 10, far past the fixture's ground; a ledge 2 lower off
    // its right side and water off its left, nothing ahead of it.
    box("Deck", {0, 9.5f, 100}, {4, 1, 4}, Layers::Default);
    box("Ledge", {4, 7.5f, 100}, {4, 1, 4}, Layers::Default);
    box("Sea", {-4, 8.5f, 100}, {4, 1, 4}, Layers::Water);
    StepFrames(1);
    struct Case {
        const char* what;
        Vec3 here;
        Vec2 push, goes;
    };
    const Case cases[] = {
        {"on along the deck", {0, 10, 100}, {0, 1}, {0, 1}},
        {"off the side onto the ledge a jump down", {1.8f, 10, 100}, {1, 0}, {1, 0}},
        {"at the front edge: along it to the left", {0, 10, 101.8f}, {0, 1}, {-1, 0}},
        {"in the corner by the water: along the edge to the right", {-1.8f, 10, 101.8f}, {0, 1}, {1, 0}},
        {"into the corner: nowhere", {-1.8f, 10, 101.8f}, {-0.7f, 0.7f}, {0, 0}},
        {"with no ground under it already: anywhere", {0, 10, 110}, {0, 1}, {0, 1}},
        {"no push", {0, 10, 101.8f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2 goes = app::KeepToGround(c.here, Vec3::forward(), Vec3::right(), c.push);
        EXPECT_NEAR(goes.x, c.goes.x, 1e-4f) << c.what;
        EXPECT_NEAR(goes.y, c.goes.y, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace vk::test
