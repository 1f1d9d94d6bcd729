// The HUD's feedback pieces as the game's own prefab builds them, driven by the kit's reports
// through KitBridge: the hit marker, the damage direction, rounds and reload, the low-health
// vignette, kill notices, the camera's shake on blasts; and the enemy counter and the pieces
// in both gameplay scenes.
#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "WorldFixture.h"
#include "core/AmmoCounter.h"
#include "core/DamageDirection.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/HitMarker.h"
#include "core/KillNotice.h"
#include "core/LevelHandler.h"
#include "core/LowHealthVignette.h"
#include "core/ReloadProgress.h"
#include "core/UIController.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/ShipEnemy.h"
#include "enemies/WavesManager.h"
#include "enemies/WavesPoint.h"
#include "platform/kit/CameraControl.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/ExplosiveObject.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "player/CameraShake.h"
#include "player/InputControl.h"

namespace vk::test {
namespace {

// A target that counts the hits it takes and ignores the damage, so the same box can be shot again
// and again.
class Dummy : public Behaviour, public DamageReceiver {
public:
    void ApplyDamage(float, Vec3, Vec3, Transform*, bool, bool, bool) override { ++hits; }
    int hits = 0;
};

/// The feedback prefab under a canvas, and a camera at the origin looking along +z.
class FeedbackTest : public WorldTest {
protected:
    // The prefab is spawned under a canvas and given one frame before its pieces are looked up.
    // The viewer is set last, after the null check, and makes the damage direction measure from
    // this test's camera.
    void SetUp() override {
        Entity* canvas = Make("Canvas");
        canvas->UseTransform<UiRect>();
        canvas->AddComponent<Canvas>();
        Entity* prefab = world.LoadPrefab("prefabs/hud_feedback");
        ASSERT_NE(prefab, nullptr);
        ASSERT_NE(Spawn(prefab, canvas->transform()), nullptr);
        camera = Make("Camera");
        camera->AddComponent<Camera>();
        StepFrames(1);
        marker = FindFirst<HitMarker>();
        direction = FindFirst<DamageDirection>();
        vignette = FindFirst<LowHealthVignette>();
        notices = FindFirst<KillNotice>();
        ammo = FindFirst<AmmoCounter>();
        reload = FindFirst<ReloadProgress>();
        ASSERT_TRUE(marker && direction && vignette && notices && ammo && reload);
        direction->viewer = camera->transform();
    }

    // With no spread and the fixture's camera to aim by, a shot flies straight along +z, so a box
    // at {0, 0, 10} is hit without luck. The parent is the camera itself or a weapon set under it.
    Weapon* Gun(Transform* parent) {
        auto* w = Make("Gun", parent)->AddComponent<Weapon>();
        w->aimCamera = camera->GetComponent<Camera>();
        w->spread = 0.f;
        w->haveWeapon = true;
        return w;
    }

    // The tag is what tells a head from a body. T is the component that receives the hit, or the
    // barrel, on the same entity as the collider.
    template <class T>
    T* TargetBox(Vec3 at, const std::string& tag = "Untagged") {
        Entity* go = Make("Target");
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<T>();
    }

    Color MarkColor() const { return marker->mark->GetComponentInChildren<Image>()->color; }

    Entity* camera = nullptr;
    HitMarker* marker = nullptr;
    DamageDirection* direction = nullptr;
    LowHealthVignette* vignette = nullptr;
    KillNotice* notices = nullptr;
    AmmoCounter* ammo = nullptr;
    ReloadProgress* reload = nullptr;
};

// No frame is stepped between Fire and the checks after it, so the hit has to travel from the
// weapon to the marker within the call itself.
TEST_F(FeedbackTest, AHeadHitShowsTheHeadMarkerWhichFadesAndABodyHitTheBodyMarker) {
    Weapon* gun = Gun(camera->transform());
    Dummy* head = TargetBox<Dummy>({0, 0, 10}, "EnemyHead");
    StepFrames(1);
    // The box was placed through its transform, so physics is brought up to date before the shot
    // is cast.
    Physics::SyncTransforms();
    EXPECT_FALSE(marker->mark->activeSelf()) << "no mark before a hit";

    ASSERT_TRUE(gun->Fire());
    ASSERT_EQ(head->hits, 1);
    EXPECT_TRUE(marker->showingHead());
    EXPECT_TRUE(marker->mark->activeSelf());
    EXPECT_EQ(MarkColor().r, marker->headColor.r);
    EXPECT_EQ(MarkColor().g, marker->headColor.g);
    EXPECT_FLOAT_EQ(marker->mark->transform()->localScale().x, marker->headScale);
    // Half of the show time should leave half of the head colour's alpha; the 0.08 of slack allows
    // for time moving in whole frames. The 0.6 that follows brings the total to 1.1 of the show
    // time, past the end.
    StepSeconds(marker->showSeconds * 0.5f);
    EXPECT_TRUE(marker->mark->activeSelf());
    EXPECT_NEAR(MarkColor().a, marker->headColor.a * 0.5f, 0.08f) << "half-way through, half faded";
    StepSeconds(marker->showSeconds * 0.6f);
    EXPECT_FALSE(marker->mark->activeSelf()) << "gone once faded";
    EXPECT_FALSE(marker->showing());

    // The same box becomes a body by its tag alone. The wait of one fireRate lets the gun fire
    // again.
    head->entity()->tag = "EnemyBody";
    StepSeconds(gun->fireRate);
    ASSERT_TRUE(gun->Fire());
    EXPECT_TRUE(marker->showing());
    EXPECT_FALSE(marker->showingHead());
    EXPECT_EQ(MarkColor().g, marker->bodyColor.g);
    EXPECT_FLOAT_EQ(marker->mark->transform()->localScale().x, 1.f);
}

TEST_F(FeedbackTest, ShotsIntoABarrelOrIntoNothingMarkNothing) {
    Weapon* gun = Gun(camera->transform());
    auto* barrel = TargetBox<ExplosiveObject>({0, 0, 10});
    barrel->hitPoints = 1000.f;
    StepFrames(1);
    Physics::SyncTransforms();
    ASSERT_TRUE(gun->Fire());
    EXPECT_FALSE(marker->showing()) << "a barrel answers with its own blast";
    // Fifty units to the side takes the barrel out of the line of fire, so the second shot meets
    // nothing.
    barrel->transform()->SetPosition({50, 0, 10});
    Physics::SyncTransforms();
    StepSeconds(gun->fireRate);
    ASSERT_TRUE(gun->Fire());
    EXPECT_FALSE(marker->showing());
}

// The expected segments run clockwise from straight ahead in steps of 45 degrees: right is 90 / 45
// = 2, behind is 180 / 45 = 4, left is 270 / 45 = 6. Height does not count, as the cases with a y
// of 1, -1 and 2 show.
TEST_F(FeedbackTest, AHurtLightsTheSegmentFacingItsSourceWhichFollowsTheTurningViewAndFades) {
    ASSERT_EQ(direction->segments.size(), 8u);
    struct Case { const char* where; Vec3 at; int segment; };
    const Case cases[] = {
        {"ahead", {0, 1, 9}, 0},  {"ahead right", {6, 0, 6}, 1}, {"right", {9, -1, 0}, 2},
        {"behind", {0, 0, -9}, 4}, {"left", {-9, 2, 0}, 6},      {"ahead left", {-6, 0, 6}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(direction->SegmentFor(c.at), c.segment) << c.where;
    // The source is 20 up and 0.1 ahead, too little sideways distance to name a direction, so the
    // answer is -1 and not segment 0.
    EXPECT_EQ(direction->SegmentFor({0, 20, 0.1f}), -1) << "right above: no side";

    auto* player = Make("Player")->AddComponent<FPSPlayer>();
    Entity* shooter = Make("Shooter");
    // From a camera at the origin looking along +z, this is due left, segment 6.
    shooter->transform()->SetPosition({-10, 0, 0});
    player->ApplyDamage(5.f, shooter->transform());
    StepFrames(1);
    auto alpha = [&](int i) { return direction->segments[std::size_t(i)]->color.a; };
    EXPECT_GT(alpha(6), 0.5f) << "fire from the left lights the left";
    for (int i : {0, 1, 2, 3, 4, 5, 7}) EXPECT_EQ(alpha(i), 0.f) << "segment " << i;

    // A yaw of -90 degrees points the view along -x, straight at the shooter, so the same hurt now
    // belongs to segment 0. The limit below is 0.4 instead of 0.5 because the light has faded for
    // one more frame.
    camera->transform()->SetRotation(Quat::Euler(0, -90, 0));  // the player turns to face the shooter
    StepFrames(1);
    EXPECT_GT(alpha(0), 0.4f) << "the light follows the source to straight ahead";
    EXPECT_EQ(alpha(6), 0.f);
    // Two frames have already passed since the hurt, so a full showSeconds on top ends beyond the
    // fade.
    StepSeconds(direction->showSeconds);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(alpha(i), 0.f) << "faded: segment " << i;

    // All the segments are dark by now, so any light seen after this would come from the hurt
    // without a source.
    player->ApplyDamage(5.f, nullptr);  // no source to point at
    StepFrames(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(alpha(i), 0.f) << "no source: segment " << i;
}

// The numbers of one pistol are followed through a whole cycle: 8 in the clip, 6 fired leaves 2,
// and the reload takes 6 from the spare 20, leaving 14. A second reload is then cut short by
// changing weapon.
TEST_F(FeedbackTest, TheCounterFollowsTheRoundsAndTheBarFillsDuringAReloadAndGoesAtItsEnd) {
    Entity* set = Make("Weapons", camera->transform());
    auto* manager = set->AddComponent<WeaponManager>();
    Weapon* pistol = Gun(set->transform());
    pistol->bulletsPerClip = pistol->bulletsLeft = 8;
    pistol->ammo = 20;
    pistol->reloadTime = 1.f;
    Weapon* rifle = Gun(set->transform());
    rifle->bulletsPerClip = rifle->bulletsLeft = 30;
    rifle->ammo = 90;
    // A weapon's number is its place in this list. The first two places are empty, so the pistol
    // is 2 and the rifle is 3.
    manager->weaponOrder = {nullptr, nullptr, pistol->entity(), rifle->entity()};
    StepFrames(2);  // the manager selects the pistol at start
    ASSERT_EQ(manager->currentWeapon, 2);
    EXPECT_EQ(ammo->clipText->text, "8");
    EXPECT_EQ(ammo->spareText->text, " / 20");

    // Each shot needs its fireRate to pass before the next, or Fire would return false and stop
    // the test.
    for (int shot = 0; shot < 6; ++shot) {
        ASSERT_TRUE(pistol->Fire());
        StepSeconds(pistol->fireRate);
    }
    EXPECT_EQ(ammo->clipText->text, "2");
    EXPECT_EQ(ammo->clipText->color.g, ammo->lowColor.g) << "2 of 8 is low";
    Entity* panel = reload->panel.get();
    EXPECT_FALSE(panel->activeSelf());

    ASSERT_TRUE(pistol->Reload());
    EXPECT_TRUE(panel->activeSelf()) << "the bar shows as the reload begins";
    // The reload lasts 1 second, so the bar stands at one half here. The 0.6 after it makes 1.1
    // seconds, just past the end.
    StepSeconds(0.5f);
    EXPECT_NEAR(reload->bar->fillFraction, 0.5f, 0.05f);
    StepSeconds(0.6f);
    EXPECT_FALSE(panel->activeSelf()) << "and goes at its end";
    EXPECT_EQ(ammo->clipText->text, "8");
    EXPECT_EQ(ammo->spareText->text, " / 14");
    EXPECT_EQ(ammo->clipText->color.g, ammo->normalColor.g);

    // One round is fired first so that the full clip has room and Reload has something to do.
    ASSERT_TRUE(pistol->Fire());
    StepSeconds(pistol->fireRate);
    ASSERT_TRUE(pistol->Reload());
    StepFrames(2);
    ASSERT_TRUE(manager->SelectWeapon(3));  // put away mid-reload
    StepFrames(2);
    EXPECT_FALSE(panel->activeSelf()) << "a weapon put away ends the bar";
    EXPECT_EQ(ammo->clipText->text, "30");
    EXPECT_EQ(ammo->spareText->text, " / 90");
}

// The expected strengths fit (40 - hit points) / 40: 40 left gives 0, 20 gives 0.5 and 10 gives
// 0.75. The step that lands on exactly 40 pins the edge, where the image must still be off.
TEST_F(FeedbackTest, TheVignetteGrowsAsHitPointsRunLowAndClearsOnHealingOrARefill) {
    auto* player = Make("Player")->AddComponent<FPSPlayer>();
    Image* image = vignette->vignette.get();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->enabled()) << "clear at full health";
    struct Step { float damage; float strength; };
    const Step steps[] = {{55.f, 0.f}, {5.f, 0.f}, {20.f, 0.5f}, {10.f, 0.75f}};  // 45, 40, 20, 10 left
    for (const Step& s : steps) {
        player->ApplyDamage(s.damage);
        StepFrames(1);
        EXPECT_NEAR(vignette->strength(), s.strength, 1e-4f) << player->hitPoints << " hit points";
        EXPECT_EQ(image->enabled(), s.strength > 0.f) << player->hitPoints << " hit points";
    }
    EXPECT_GT(image->color.a, 0.f);
    // Strength is 0.75 at this point, so that share of maxAlpha is the ceiling; the alpha may lie
    // anywhere between 0 and it.
    EXPECT_LE(image->color.a, vignette->maxAlpha * 0.75f + 1e-4f);
    player->HealPlayer(50.f);
    StepFrames(1);
    EXPECT_EQ(vignette->strength(), 0.f) << "healed to 60";
    EXPECT_FALSE(image->enabled());
    // This takes the player from 60 to 10, well inside the vignette's range. No frame runs before
    // the refill, so the next frame has to follow the newest hit points.
    player->ApplyDamage(50.f);
    player->SetHitPoints(100.f);  // the refill after a rewarded video
    StepFrames(1);
    EXPECT_EQ(vignette->strength(), 0.f) << "refilled";
}

// Report takes true for a head kill. It is called on the class, with no notice object passed, and
// the texts are read from the fixture's KillNotice.
TEST_F(FeedbackTest, KillNoticesStackNewestOnTopAndGoAfterTheirTime) {
    KillNotice::Report(true);
    StepSeconds(0.5f);
    KillNotice::Report(false);
    ASSERT_EQ(notices->lines.size(), 3u);
    auto line = [&](int i) { return notices->lines[std::size_t(i)]->text; };
    EXPECT_EQ(line(0), "ENEMY DOWN");
    EXPECT_EQ(line(1), "HEAD HIT");
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(notices->lines[1]->color.g, notices->headColor.g);
    // The head hit is now showSeconds + 0.05 old and gone, while the later notice, made 0.5
    // seconds after it, is showSeconds - 0.45 old and still up. Another 0.5 seconds ends that one
    // too.
    StepSeconds(notices->showSeconds - 0.5f + 0.05f);
    EXPECT_EQ(line(0), "ENEMY DOWN");
    EXPECT_EQ(line(1), "") << "the head hit's time is over";
    StepSeconds(0.5f);
    EXPECT_EQ(line(0), "");
    // Five reports for three lines: the fifth, the one head kill, takes the top, the fourth and
    // third stay below it, and the first two drop out.
    for (int i = 0; i < 5; ++i) KillNotice::Report(i == 4);
    EXPECT_EQ(line(0), "HEAD HIT") << "more notices than lines keep the newest";
    EXPECT_EQ(line(2), "ENEMY DOWN");
}

/// The player rig of the gameplay scenes: a rig placing the camera at the player's eyes.
class ShakeTest : public WorldTest {
protected:
    // The resting place is read after two frames, once the rig has put the camera where it
    // belongs. The player never moves, so any later distance from it is the shake's doing.
    void SetUp() override {
        Entity* player = Make("Player");
        player->transform()->SetPosition({0, 0, 0});
        Entity* rigGo = Make("CameraRig");
        rig = rigGo->AddComponent<CameraControl>();
        Entity* cam = Make("Main Camera", rigGo->transform());
        cam->AddComponent<Camera>();
        shake = cam->AddComponent<CameraShake>();
        rig->playerObj = player;
        rig->cameraTransform = cam->transform();
        StepFrames(2);
        rest = cam->transform()->position();
    }
    // The tests call Detonate themselves, so a barrel here needs neither a shot nor damage.
    ExplosiveObject* Barrel(Vec3 at) {
        Entity* go = Make("Barrel");
        go->transform()->SetPosition(at);
        go->AddComponent<SphereCollider>();
        return go->AddComponent<ExplosiveObject>();
    }
    float Moved() const { return Vec3::Distance(shake->transform()->position(), rest); }

    CameraControl* rig = nullptr;
    CameraShake* shake = nullptr;
    Vec3 rest;
};

// The strength rises within Detonate itself, before a frame is stepped; the camera's movement
// shows in the frames after it.
TEST_F(ShakeTest, ANearbyBlastShakesTheCameraBrieflyAndItSettlesWhereTheRigPutsIt) {
    Barrel({0, 0, 12})->Detonate();
    EXPECT_GT(shake->strength(), 0.5f);
    float most = 0.f;
    // A single frame may catch the camera close to its rest, so the largest offset over 12 frames
    // is what gets compared with the amplitude.
    for (int f = 0; f < 12; ++f) {
        StepFrames(1);
        most = std::max(most, Moved());
    }
    EXPECT_GT(most, shake->amplitude * 0.3f) << "the camera moved";
    EXPECT_LE(most, shake->amplitude * 2.f);
    StepSeconds(shake->seconds);
    EXPECT_EQ(shake->strength(), 0.f);
    EXPECT_LT(Moved(), 1e-5f) << "back where the rig puts it";

    rig->SetEnabled(false);  // nobody places the camera: offsets must not pile up
    Barrel({0, 0, 12})->Detonate();
    // The wait outlasts the shake, so any distance left over would be an offset that was added and
    // not taken back.
    StepSeconds(shake->seconds + 0.1f);
    EXPECT_LT(Moved(), 1e-5f);
}

// At 200 units a blast gives no strength at all. Of two blasts within range the stronger one
// counts: the one at 20 neither replaces nor adds to the one at 3.
TEST_F(ShakeTest, AFarBlastDoesNotShakeAndDoesNotCalmANearOne) {
    Barrel({0, 0, 200})->Detonate();
    EXPECT_EQ(shake->strength(), 0.f);
    StepFrames(3);
    EXPECT_LT(Moved(), 1e-5f);
    Barrel({0, 0, 3})->Detonate();
    // Read and compared without a frame in between, so the strength has had no time to fade and
    // must match.
    float near = shake->strength();
    Barrel({0, 0, 20})->Detonate();
    EXPECT_FLOAT_EQ(shake->strength(), near);
}

/// The real gameplay scenes: every piece is placed and wired, and a kill-objective mission
/// counts its kills on the HUD.
class FeedbackSceneTest : public WorldTest {
protected:
    // Saved data and the level number both outlive a single test. The store is emptied before each
    // one, and the level number goes back to 1 afterwards for whichever test runs next.
    void SetUp() override { SaveStore::DeleteAll(); }
    void TearDown() override { Globals::currentLevelNumber = 1; }
};

// Both scenes are loaded into the same world one after the other, so the level number is set again
// before each load and the pieces are looked up afresh. The log is read once at the end and covers
// both.
TEST_F(FeedbackSceneTest, BothGameplayScenesCarryEveryPieceWired) {
    for (const char* scene : {"Gameplay1", "Gameplay3"}) {
        Globals::currentLevelNumber = 1;
        ASSERT_NE(world.LoadSceneNow(scene), nullptr) << scene;
        StepFrames(2);
        auto* marker = FindFirst<HitMarker>();
        auto* direction = FindFirst<DamageDirection>();
        auto* vignette = FindFirst<LowHealthVignette>();
        auto* notices = FindFirst<KillNotice>();
        auto* ammo = FindFirst<AmmoCounter>();
        auto* reload = FindFirst<ReloadProgress>();
        ASSERT_TRUE(marker && direction && vignette && notices && ammo && reload) << scene;
        EXPECT_TRUE(marker->mark) << scene;
        EXPECT_EQ(direction->segments.size(), 8u) << scene;
        for (auto& s : direction->segments) EXPECT_TRUE(s) << scene;
        EXPECT_TRUE(vignette->vignette && vignette->vignette->sprite) << scene;
        EXPECT_EQ(notices->lines.size(), 3u) << scene;
        EXPECT_TRUE(ammo->clipText && ammo->spareText) << scene;
        EXPECT_TRUE(reload->panel && reload->bar) << scene;
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr) << scene;
        EXPECT_NE(cam->GetComponent<CameraShake>(), nullptr) << scene;
        // The weapon in hand was reported at start: the counter shows its clip.
        GameController* gc = GameController::Instance();
        ASSERT_TRUE(gc && gc->fpsPlayer && gc->fpsPlayer->weaponManager) << scene;
        Weapon* w = gc->fpsPlayer->weaponManager->current();
        ASSERT_NE(w, nullptr) << scene;
        EXPECT_EQ(ammo->clipText->text, std::to_string(w->bulletsLeft)) << scene;
        // A hurt from behind lights the back of the ring (the main camera is the default viewer).
        Entity* shooter = Make("Shooter");
        // Ten units against the camera's forward is straight behind, segment 4 of the eight,
        // whichever way the scene's camera happens to face.
        shooter->transform()->SetPosition(cam->transform()->position() - cam->transform()->forward() * 10.f);
        gc->fpsPlayer->ApplyDamage(1.f, shooter->transform());
        StepFrames(1);
        EXPECT_GT(direction->segments[4]->color.a, 0.5f) << scene;
        EXPECT_EQ(direction->segments[0]->color.a, 0.f) << scene;
    }
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(FeedbackSceneTest, AKillObjectiveMissionShowsTheCounterAndItFollowsTheKills) {
    Globals::currentLevelNumber = 6;
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    StepSeconds(1.2f);  // OnGameStart shows the counter
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(gc && gc->currentLevel && gc->currentLevel->isKillEnemies);
    UIController* ui = gc->uiController.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->totalEnemiesUI->activeInHierarchy());
    // The total is read from the level, so the test holds when the mission is retuned. It must
    // exceed 1, or the single kill below would be the whole objective.
    const int total = gc->currentLevel->TotalEnemies;
    ASSERT_GT(total, 1);
    EXPECT_EQ(ui->killedEnemies->text, "0");
    EXPECT_EQ(ui->totalEnemies->text, " / " + std::to_string(total));
    std::vector<ShipEnemy*> foes = FindAll<ShipEnemy>();
    ASSERT_FALSE(foes.empty());
    // Far more damage than a soldier should stand, and not to the head, which is why the notice
    // reads ENEMY DOWN. The counter shows kills out of a fixed total, so the total must not go
    // down.
    foes[0]->getDamage(10000.f, nullptr, false);
    StepFrames(1);
    EXPECT_EQ(ui->killedEnemies->text, "1");
    EXPECT_EQ(ui->totalEnemies->text, " / " + std::to_string(total));
    EXPECT_EQ(FindFirst<KillNotice>()->lines[0]->text, "ENEMY DOWN") << "a kill is noticed";
}

TEST_F(FeedbackSceneTest, SoldiersShootingThePlayerAllocateNothingOnceWarm) {
    if (!kCountsAllocations) GTEST_SKIP() << "counts allocations with its own operator new, which the sanitizer replaces";
    // Every shot flashes the muzzle and tracer on and off, hurts the player and reaches the
    // HUD's damage direction and vignette through the kit's reports. The mission's own waves
    // and the player's moves are held, so the soldiers' fire is all that happens.
    Globals::currentLevelNumber = 1;
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    StepFrames(2);
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(gc && gc->fpsPlayer);
    for (auto* waves : FindAll<Vornek::WavesManager>(true)) {  // the ring below is the whole fight
        waves->StopAllRoutines();
        waves->SetEnabled(false);
    }
    for (auto* air : FindAll<Vornek::AircraftCR>(true)) {
        air->StopAllRoutines();
        air->SetEnabled(false);
    }
    ASSERT_NE(InputControl::instance, nullptr);
    InputControl::instance->StopAllRoutines();  // the player stays where it is, out of cover
    InputControl::instance->SetEnabled(false);
    // A float near one million moves in steps of 0.0625, so ordinary hits still lower it and the
    // check at the end can see them.
    gc->fpsPlayer->maximumHitPoints = gc->fpsPlayer->hitPoints = 1e6f;  // stands it all
    Entity* soldier = world.LoadPrefab("soldier");
    ASSERT_NE(soldier, nullptr);
    const Vec3 centre = gc->fpsPlayer->transform()->position();
    for (int i = 0; i < 6; ++i) {
        // Six soldiers stand 60 degrees apart on a circle of radius 14: the first at (14, 0) from
        // the player, the second at about (7, 12.1).
        const float angle = 6.2831853f * float(i) / 6.f;
        const Vec3 at = centre + Vec3{std::cos(angle) * 14.f, 0.f, std::sin(angle) * 14.f};
        Entity* spot = Make("Spot" + std::to_string(i));
        spot->transform()->SetPosition(at);
        auto* ai = Spawn(soldier, at, Quat::identity())->GetComponent<Vornek::AIController>();
        ASSERT_NE(ai, nullptr);
        // The cover point lies exactly where the soldier is spawned, so it has no way to walk
        // before it can fight.
        ai->coverPoint = spot->AddComponent<Vornek::WavesPoint>();
        ai->state = Vornek::State::IDLE;
        ai->clipSize = 1 << 30;  // keeps firing from its spot
    }
    StepSeconds(12.f);  // at their spots, through the first clips and reloads

    // No allocations would prove nothing if nobody had fired, so the player must also have lost
    // hit points during the measured time.
    const float hitPointsBefore = gc->fpsPlayer->hitPoints;
    const std::size_t before = AllocationsSoFar();
    StepSeconds(6.f);
    // The difference is taken before any EXPECT runs, since a failing check builds its message and
    // would add allocations of its own.
    const std::size_t allocations = AllocationsSoFar() - before;
    EXPECT_LT(gc->fpsPlayer->hitPoints, hitPointsBefore) << "the soldiers should have hit the player";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace vk::test
