/*
 * Drives the weapon, damage, crouch, weapon choice and audio behaviour of the kit inside a small
 * world that is stepped by hand. The fixture swaps global function hooks for captureless lambdas
 * that count deaths and log selections in static members, then puts the old hooks back, so tests
 * in one process do not leak into each other. Tests build entities, step frames so that components
 * start, and sync the transforms to physics before a shot or a blast queries the colliders. Damage
 * reaches a recording receiver or the player, and the tests compare the recorded numbers with
 * values worked out from distances and times.
 */
#include <vector>

#include "WorldFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/TempAudioTimer.h"
#include "platform/kit/ExplosiveObject.h"
#include "platform/kit/FPSInput.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"

namespace vk::test {
namespace {

// One recorded hit. The field order must match the braces in Target::ApplyDamage, since the record
// is filled by position.
struct Hit {
    float damage;
    bool isPlayer, isExplosion, isHead;
};

// Is a component, so it can sit on an entity beside a collider, and a damage receiver, so weapons
// and blasts can reach it. It has no hit points and never dies, so a second hit would show up as a
// second entry.
class Target : public Behaviour, public DamageReceiver {
public:
    void ApplyDamage(float damage, Vec3, Vec3, Transform*, bool isPlayer, bool isExplosion, bool isHead) override {
        hits.push_back({damage, isPlayer, isExplosion, isHead});
    }
    std::vector<Hit> hits;
};

/// Swaps the kit's hooks for the test's own and puts the game's back afterwards.
class KitTest : public WorldTest {
protected:
    // The old hooks must be saved before they are replaced. playerCreated is cleared rather than
    // replaced, so creating a player in a test calls no outside handler.
    KitTest() {
        savedDied_ = KitHooks::playerDied;
        savedSelected_ = KitHooks::weaponSelected;
        savedCreated_ = KitHooks::playerCreated;
        KitHooks::playerCreated = nullptr;
        // The hook is a plain function pointer, so the lambda can capture nothing and has to reach
        // the counter through a static member.
        KitHooks::playerDied = [](FPSPlayer&) { ++deaths; };
        KitHooks::weaponSelected = [](int i) { selections.push_back(i); };
        // Static members outlive the fixture object, so counts from an earlier test in the same
        // process would otherwise carry over.
        deaths = 0;
        selections.clear();
    }
    ~KitTest() override {
        KitHooks::playerDied = savedDied_;
        KitHooks::weaponSelected = savedSelected_;
        KitHooks::playerCreated = savedCreated_;
    }
    // The box keeps its default size, one unit a side, so its near face lies half a unit closer
    // than the given position. The blast distances below depend on that.
    Target* TargetBox(Vec3 at, const std::string& tag = "Untagged") {
        Entity* go = Make("Target");
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<Target>();
    }
    static inline int deaths = 0;
    static inline std::vector<int> selections;

private:
    void (*savedDied_)(FPSPlayer&) = nullptr;
    void (*savedSelected_)(int) = nullptr;
    void (*savedCreated_)(FPSPlayer&) = nullptr;
};

TEST_F(KitTest, DeathStopsInputAndIsReportedTwoSecondsOfGameTimeLater) {
    auto* player = Make("Player")->AddComponent<FPSPlayer>();
    // Negative and zero damage must neither heal nor hurt: the player still has all 100 points
    // after both calls.
    player->ApplyDamage(-5.f);
    player->ApplyDamage(0.f);
    EXPECT_EQ(player->hitPoints, 100.f);
    player->ApplyDamage(60.f, nullptr, true);
    EXPECT_EQ(player->hitPoints, 40.f);
    EXPECT_FALSE(player->restarting);
    // 40 points less 45 would be -5, and the result is clamped to 0.
    player->ApplyDamage(45.f);
    EXPECT_TRUE(player->isDead());
    EXPECT_TRUE(player->restarting) << "input stops at once";
    EXPECT_EQ(player->hitPoints, 0.f);
    // A hit on a dead player must not queue a second report or restart the wait. The final count
    // of 1 covers the first, the timing below the second.
    player->ApplyDamage(10.f);
    StepSeconds(1.9f);
    EXPECT_EQ(deaths, 0);
    // Three seconds of stepping at scale 0 add no game time, so the clock stays at 1.9 and the
    // report stays due.
    Time::timeScale = 0.f;
    StepSeconds(3.f);
    EXPECT_EQ(deaths, 0) << "the wait is in game time";
    Time::timeScale = 1.f;
    // 1.9 + 0.2 = 2.1 seconds of game time, just past the two second delay.
    StepSeconds(0.2f);
    EXPECT_EQ(deaths, 1);
    StepSeconds(3.f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(KitTest, APlayerFallenOutOfTheLevelDiesOfItAndTheDeathIsReported) {
    // Over a ship's rail the sea has no floor: a fall would otherwise go on for ever and the
    // mission never end.
    auto* player = Make("Player")->AddComponent<FPSPlayer>();
    // Placed relative to the player's own limit, so the test holds for whatever fallOutHeight is
    // set to. There is no Rigidbody here, so the player stays where it is put while frames run.
    player->transform()->SetPosition({0, player->fallOutHeight + 1.f, 0});
    StepFrames(2);
    EXPECT_FALSE(player->isDead()) << "deep, but not out of the level";
    player->transform()->SetPosition({0, player->fallOutHeight - 1.f, 0});
    StepFrames(1);
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(player->hitPoints, 0.f);
    StepSeconds(player->deathReportDelay + 0.2f);
    EXPECT_EQ(deaths, 1) << "reported as any death, so the mission fails";
}

TEST_F(KitTest, AShotThroughTheCrosshairDamagesTheStruckReceiverAndTellsHeadHits) {
    Entity* camGo = Make("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    auto* weapon = Make("Pistol", camGo->transform())->AddComponent<Weapon>();
    weapon->aimCamera = cam;
    // Without spread the shot follows the camera's axis exactly, so the hits can be predicted.
    weapon->spread = 0.f;
    weapon->damage = 30.f;
    weapon->bulletsPerClip = weapon->bulletsLeft = 2;
    weapon->ammo = 5;
    weapon->reloadTime = 1.f;
    weapon->fireRate = 0.25f;
    Target* body = TargetBox({0, 0, 10});
    Target* head = TargetBox({0, 0, 20}, "Head");
    // Moved off the axis so that the first shot along +z meets the body box alone.
    head->transform()->SetPosition({3, 0, 20});
    StepFrames(2);
    // Passes the positions set above on to physics. The shot queries colliders, and those could
    // still be at their old places.
    Physics::SyncTransforms();

    EXPECT_TRUE(weapon->Fire());
    ASSERT_EQ(body->hits.size(), 1u);
    EXPECT_EQ(body->hits[0].damage, 30.f);
    EXPECT_TRUE(body->hits[0].isPlayer);
    EXPECT_FALSE(body->hits[0].isHead);
    // Fired again in the same frame, well inside the 0.25 second interval, so no bullet may be
    // spent.
    EXPECT_FALSE(weapon->Fire()) << "the fire rate holds the next shot";
    StepSeconds(0.3f);
    // The line to (3, 0, 20) passes z = 10 at x = 1.5, clear of the body box that ends at x = 0.5,
    // so the second shot reaches the head.
    camGo->transform()->LookAt(Vec3{3, 0, 20});
    StepFrames(1);
    EXPECT_TRUE(weapon->Fire());
    ASSERT_EQ(head->hits.size(), 1u);
    EXPECT_TRUE(head->hits[0].isHead);
    EXPECT_EQ(weapon->bulletsLeft, 0);
    StepSeconds(0.3f);
    EXPECT_FALSE(weapon->Fire()) << "an empty clip clicks and reloads";
    EXPECT_TRUE(weapon->isReloading());
    // The reload takes 1 second. It moves two bullets from the reserve into the clip, which leaves
    // 5 - 2 = 3.
    StepSeconds(1.1f);
    EXPECT_FALSE(weapon->isReloading());
    EXPECT_EQ(weapon->bulletsLeft, 2);
    EXPECT_EQ(weapon->ammo, 3);
}

TEST_F(KitTest, ABlastHurtsReceiversAndThePlayerByDistanceAndSetsOffOtherExplosives) {
    Entity* bombGo = Make("Barrel");
    bombGo->AddComponent<SphereCollider>();
    auto* bomb = bombGo->AddComponent<ExplosiveObject>();
    bomb->explosionRadius = 6.f;
    bomb->explosionDamage = 100.f;
    Target* near = TargetBox({0, 0, 3.5f});       // its near face is 3 units away: half the damage
    // Its near face is 8.5 units away, outside the radius of 6.
    Target* far = TargetBox({0, 0, 9.f});
    Entity* playerGo = Make("Player");
    playerGo->transform()->SetPosition({-2.f, 0, 0});
    playerGo->AddComponent<SphereCollider>();
    auto* player = playerGo->AddComponent<FPSPlayer>();
    Entity* otherGo = Make("Other barrel");
    // 5 units from the bomb, 4.5 to the sphere's surface, so it takes 100 * (1 - 4.5 / 6) = 25,
    // more than its 10 points. It stands about 7.6 units from the near target and 6.7 from the
    // player, and the checks below hold only if its own blast has added nothing to either.
    otherGo->transform()->SetPosition({4, 0, -3});
    otherGo->AddComponent<SphereCollider>();
    auto* other = otherGo->AddComponent<ExplosiveObject>();
    other->hitPoints = 10.f;
    StepFrames(2);
    Physics::SyncTransforms();

    bomb->ApplyDamage(4.f, {}, {}, nullptr, true, false, false);
    EXPECT_FALSE(bomb->detonated()) << "hit points left";
    // Damage adds up: 4 left the barrel standing, 14 in total sets it off.
    bomb->ApplyDamage(10.f, {}, {}, nullptr, true, false, false);
    EXPECT_TRUE(bomb->detonated());
    ASSERT_EQ(near->hits.size(), 1u) << "each receiver is hurt once";
    EXPECT_NEAR(near->hits[0].damage, 50.f, 1.f);
    EXPECT_TRUE(near->hits[0].isExplosion);
    EXPECT_TRUE(far->hits.empty());
    // The player's sphere has radius 0.5, so its surface is 1.5 units away: a quarter of the
    // radius, 75 damage and 25 points left.
    EXPECT_NEAR(player->hitPoints, 100.f - 100.f * (1.f - 1.5f / 6.f), 1.f);
    EXPECT_TRUE(other->detonated()) << "the blast reached the second barrel";
    // The detonated barrel is still in the world during the checks above and is gone one frame
    // later.
    StepFrames(1);
    EXPECT_EQ(Entity::Find("Barrel"), nullptr);
}

TEST_F(KitTest, AWallBetweenTheBlastAndThePlayerShieldsWhatItHides) {
    // A blast at head height 3 units in front of a standing player, a wall half way.
    struct Case {
        const char* name;
        float wallHeight;  // 0: no wall
        bool looseWall;    // the wall is a loose body (it shields nothing)
        float share;       // of the unshielded damage
    };
    const Case cases[] = {
        {"nothing in between", 0.f, false, 1.f},
        {"a wall to the chest: the head shows over it", 1.3f, false, 0.5f},
        {"a wall higher than the player", 3.f, false, 0.f},
        {"a loose crate as high", 3.f, true, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* playerGo = Make("Player");
        playerGo->transform()->SetPosition({0, 0, 3});
        auto* capsule = playerGo->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        capsule->radius = 0.35f;
        auto* player = playerGo->AddComponent<FPSPlayer>();
        auto* playerBody = playerGo->AddComponent<Rigidbody>();
        // There is no floor in this world, so with gravity on the player would drop away from the
        // height the numbers rely on.
        playerBody->pulledByGravity = false;
        Target* behind = TargetBox({2.f, 0.5f, 3.f});  // a soldier's zone beside the player
        Entity* wall = nullptr;
        if (c.wallHeight > 0.f) {
            wall = Make("Wall");
            // Raised by half its height so that it stands on y = 0. It is 8 units wide and
            // therefore also covers the line to the target at x = 2.
            wall->transform()->SetPosition({0, c.wallHeight * 0.5f, 1.5f});
            wall->AddComponent<BoxCollider>()->size = {8.f, c.wallHeight, 0.2f};
            if (c.looseWall) {
                auto* rb = wall->AddComponent<Rigidbody>();
                rb->pulledByGravity = false;
                rb->mass = 20.f;
            }
        }
        Entity* bombGo = Make("Rocket");
        bombGo->transform()->SetPosition({0, 1.6f, 0});
        auto* bomb = bombGo->AddComponent<ExplosiveObject>();
        bomb->explosionRadius = 6.f;
        bomb->explosionDamage = 100.f;
        StepFrames(2);
        Physics::SyncTransforms();

        bomb->Detonate();
        // 100 * (1 - 2.65 / 6) is about 55.8, so the half share of the chest-high wall is about
        // 27.9.
        const float full = 100.f * (1.f - (3.f - 0.35f) / 6.f);  // its near side is 2.65 units away
        EXPECT_NEAR(100.f - player->hitPoints, full * c.share, 1.f);
        EXPECT_EQ(behind->hits.size(), 1u) << "a soldier's zone takes the blast, wall or not";
        // The push must show in the velocity straight after the blast, before another frame runs.
        if (c.looseWall) { EXPECT_GT(wall->GetComponent<Rigidbody>()->velocity().length(), 0.f) << "a loose crate is"; }
        Object::Destroy(playerGo);
        Object::Destroy(behind->entity());
        if (wall) Object::Destroy(wall);
        // Destroy takes effect with the next frame. Without this step the old player and wall
        // would still stand in the way of the next case.
        StepFrames(1);
    }
}

TEST_F(KitTest, EachRisingEdgeOfCrouchTogglesTheStance) {
    Entity* go = Make("Player");
    go->AddComponent<Rigidbody>()->pulledByGravity = false;
    go->AddComponent<CapsuleCollider>();
    auto* input = go->AddComponent<FPSInput>();
    auto* walker = go->AddComponent<PlayerWalker>();
    StepFrames(1);
    // Begins standing. The first press crouches, holding and releasing change nothing, the second
    // press stands up again, and the last one crouches once more.
    struct Step { bool hold; bool crouched; } steps[] = {
        {true, true}, {true, true}, {false, true}, {true, false}, {false, false}, {false, false}, {true, true}};
    for (auto s : steps) {
        input->crouchHold = s.hold;
        StepFrames(1);
        EXPECT_EQ(walker->crouched(), s.crouched);
        EXPECT_EQ(walker->moveState() == 2, s.crouched);
    }
}

TEST_F(KitTest, OnlyOwnedWeaponsAreSelectedAndEachSelectionIsReported) {
    Entity* set = Make("Weapons");
    // Kept inactive while it is put together, so the manager wakes with its whole weaponOrder in
    // place.
    set->SetActive(false);
    auto* weapons = set->AddComponent<WeaponManager>();
    for (int i = 0; i < 6; ++i) {
        Entity* w = Make("W" + std::to_string(i), set->transform());
        // Slots 0 and 1 have no Weapon at all, 3 and 5 have one that is not owned, and 2 and 4 are
        // owned. Both ways of being unavailable are covered.
        if (i >= 2) w->AddComponent<Weapon>()->haveWeapon = i == 2 || i == 4;
        weapons->weaponOrder.push_back(w);
    }
    set->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(weapons->currentWeapon, 2);
    EXPECT_FALSE(weapons->SelectWeapon(3));
    EXPECT_FALSE(weapons->SelectWeapon(1));
    weapons->SelectNextWeapon();
    EXPECT_EQ(weapons->currentWeapon, 4);
    EXPECT_TRUE(weapons->weaponOrder[4]->activeSelf());
    EXPECT_FALSE(weapons->weaponOrder[2]->activeSelf());
    // From 4 the search passes the unowned 5, wraps round, and passes 0 and 1, which have no
    // Weapon, to land on 2.
    weapons->SelectNextWeapon();
    EXPECT_EQ(weapons->currentWeapon, 2) << "wraps to the first owned";
    // The choice made at the start is reported too. The refused calls for 3 and 1 leave no entry.
    EXPECT_EQ(selections, (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(weapons->totalWeapons(), 2);
}

TEST_F(KitTest, ClipsAtAPositionPlayFromReusedTemporaryObjectsAtTheEffectsVolume) {
    // The fixture does not save this hook, so the test keeps and restores it itself.
    auto savedVolume = KitHooks::effectsVolume;
    KitHooks::effectsVolume = [] { return 0.25f; };
    auto clip = AudioClip::Silence("shot", 0.5f);
    auto temporaries = [] {
        int n = 0;
        for (auto& go : World::Current().objects()) n += go->name == "Temp audio";
        return n;
    };
    KitAudio::PlayClipAt(clip, {1, 2, 3});
    Entity* go = Entity::Find("Temp audio");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(go->GetComponent<AudioSource>()->volume, 0.25f);
    // The clip lasts 0.5 seconds: at 0.4 the object is still busy, at 0.6 it has been put away.
    StepSeconds(0.4f);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(go->activeSelf()) << "put away once the clip has played";
    KitAudio::PlayClipAt(clip, {0, 0, 0});
    // The same object is active again, which shows that the second call took the parked one
    // instead of making another.
    EXPECT_TRUE(go->activeSelf());
    KitAudio::PlayClipAt(clip, {0, 0, 0});
    EXPECT_EQ(temporaries(), 2) << "a busy object is not taken; a free one is reused";
    KitHooks::effectsVolume = savedVolume;
}

}  // namespace
}  // namespace vk::test
