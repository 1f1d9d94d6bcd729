// The bullet kill-camera on an open deck: which shots become the kill-cam, the step table,
// the kill on arrival, "NPC" volumes flown through, the bounded miss, and the time scale
// restored however the sequence ends.
#include "enemies/ActionCamera.h"
#include "enemies/BulletTravel.h"
#include "enemies/EnemyFixture.h"
#include "enemies/ShipEnemy.h"
#include "enemies/bulletNormal.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

class ActionCameraTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        level->TotalEnemies = 100;
        Entity* eye = Make("Main Camera");
        eye->transform()->SetPosition({0, 1.4f, 0});
        eye->AddComponent<Camera>();
        Entity* muzzle = Make("Muzzle", eye->transform());
        muzzle->transform()->SetLocalPosition({0, 0, 1});
        Entity* start = Make("CamStart", eye->transform());
        start->transform()->SetLocalPosition({0.5f, 0.2f, 0});
        Entity* killCam = Make("KillCam");
        killCam->AddComponent<Camera>();
        killCam->SetActive(false);
        hud = Make("HUD");
        Entity* cross = Make("Crosshair");
        crosshair = cross->AddComponent<Image>();

        Entity* go = Make("ActionCamera");
        go->SetActive(false);
        cam = go->AddComponent<ActionCamera>();
        cam->Bullet = Prefab("prefabs/killcam_bullet");
        cam->normalBubble = Prefab("prefabs/normal_bubble");
        cam->MainCamera = eye;
        cam->Camera = killCam;
        cam->BulletInstTransform = muzzle->transform();
        cam->normalBubbleTransform = muzzle->transform();
        cam->cameraInstTransform = start->transform();
        cam->CanvasObj = hud;
        cam->crossHair = cross;
        // The table of the edge case: 4 rows, each with its own time scale.
        const float at[] = {10, 40, 80, 100}, scale[] = {0.5f, 0.4f, 0.3f, 0.2f};
        for (int i = 0; i < 4; ++i) {
            ActionCamera::ActionCamSettings row;
            row.Stepdistance = at[i];
            row.SteptimeScale = scale[i];
            row.StepBulletScale = {1, 1, 1};
            row.BulletSpeed = 60.f;
            cam->actioncamsettings.push_back(row);
        }
        go->SetActive(true);
        StepFrames(1);
    }
    void TearDown() override { Time::timeScale = 1.f; }

    ShipEnemy* Enemy(Vec3 at) {
        Entity* go = Spawn(Prefab("prefabs/ship_enemy"), at, Quat::Euler(0, 180, 0));
        auto* e = go->GetComponent<ShipEnemy>();
        e->canDetectPlayer = false;
        e->deadReplacement.reset();  // the body stays (for a minute) where it falls
        e->destroyTime = 60.f;
        return e;
    }
    /// A trigger box across the line of fire at distance z.
    Entity* Volume(float z, const std::string& tag) {
        Entity* go = Make("Volume" + tag);
        go->tag = tag;
        go->transform()->SetPosition({0, 1.4f, z});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 0.5f};
        return go;
    }
    std::string Ended() const {
        for (auto& [name, f] : events)
            if (name == "killcam_ended") return f.find("result")->asString();
        return "";
    }
    int Started() const {
        int n = 0;
        for (auto& [name, f] : events) n += name == "killcam_started";
        return n;
    }
    /// Steps until the sequence ends or `seconds` of frames pass.
    void Fly(float seconds) { StepUntil(seconds, [&] { return !Ended().empty(); }); }

    ActionCamera* cam = nullptr;
    Entity* hud = nullptr;
    Image* crosshair = nullptr;
};

TEST_F(ActionCameraTest, OnlyAShotAtTheLastEnemyWithTheCrosshairOnItBecomesTheKillCam) {
    struct Case { int remaining; bool onEnemy; bool killCam; };
    const Case cases[] = {{2, true, false}, {1, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        level->killedEnemies = level->TotalEnemies - c.remaining;
        ShipEnemy* e = Enemy({c.onEnemy ? 0.f : 6.f, 0, 20});
        StepFrames(2);
        int plain = int(FindAll<bulletNormal>().size());
        cam->ActionCamCalling();
        StepFrames(1);
        SCOPED_TRACE(std::to_string(c.remaining) + (c.onEnemy ? " on the enemy" : " off the enemy"));
        EXPECT_EQ(cam->hitPlayer, c.onEnemy);
        EXPECT_EQ(Started(), c.killCam ? 1 : 0);
        EXPECT_EQ(int(FindAll<bulletNormal>().size()) - plain, c.killCam ? 0 : 1) << "an ordinary shot shows the plain bullet";
        Fly(10.f);
        Object::Destroy(e->entity());
        StepSeconds(6.f);
        events.clear();
    }
    // The crosshair turned red on the enemy (and stays so when the aim leaves it).
    EXPECT_EQ(crosshair->color, (Color{1, 0, 0, 1}));
}

TEST_F(ActionCameraTest, OnACoverPathTheLastSoldierOfTheLevelBecomesTheKillCamAndFalls) {
    // A cover path has no kill objective: only the soldiers' own count of deaths grows.
    level->TotalEnemies = 3;
    Ref<Vornek::AIController> soldier = Soldier({0, 0, 15});
    StepFrames(2);
    level->levelKilledEnemies = 1;
    cam->ActionCamCalling();
    StepFrames(1);
    EXPECT_TRUE(cam->hitPlayer);
    EXPECT_EQ(Started(), 0) << "two soldiers left: an ordinary shot";

    level->levelKilledEnemies = 2;
    cam->ActionCamCalling();
    StepFrames(3);
    // The soldier shifts aside while the bullet is under way: the bullet still reaches it.
    soldier->transform()->SetPosition({1.2f, 0, 15});
    Fly(20.f);
    EXPECT_EQ(Started(), 1);
    EXPECT_EQ(Ended(), "hit");
    StepFrames(2);
    EXPECT_FALSE(soldier) << "the bullet kills the soldier it reaches";
    EXPECT_EQ(level->levelKilledEnemies, 3);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(ActionCameraTest, ASoldierFelledByThePlayersOwnShotStillEndsTheKillCamAsAHitWhereHeStood) {
    level->TotalEnemies = 1;
    Ref<Vornek::AIController> soldier = Soldier({0, 0, 15});
    StepFrames(2);
    cam->ActionCamCalling();
    StepFrames(3);
    ASSERT_EQ(Started(), 1);
    soldier->OnHit(1000.f, Vornek::BodyParts::Head);  // the weapon's own shot of the same press
    Fly(20.f);
    EXPECT_FALSE(soldier);
    EXPECT_EQ(Ended(), "hit") << "the bullet still flies to where he stood";
    ASSERT_TRUE(cam->bulletTravel);
    EXPECT_NEAR(cam->bulletTravel->transform()->position().z, 15.f, 0.5f);
    EXPECT_TRUE(cam->bubbleEnemy);
    EXPECT_EQ(level->levelKilledEnemies, 1) << "one death, counted once";
    StepSeconds(4.1f);
    EXPECT_TRUE(hud->activeSelf());
}

TEST_F(ActionCameraTest, TheStepsFollowTheTravelledDistanceAndTheLastRowIsNeverUsed) {
    cam->StartActionCamera = true;
    int highest = 0;
    bool ordered = true;
    for (int f = 0; f < 60 * 20 && Ended().empty(); ++f) {
        StepFrames(1);
        if (!cam->bulletTravel || !cam->StartActionCamera) continue;
        float d = cam->Traveldistance;
        int want = d > 20.f ? 3 : d > 5.f ? 2 : 1;
        // A step begins the frame after its distance is passed.
        if (cam->CurrentStep != want && cam->CurrentStep != want - 1) ordered = false;
        highest = std::max(highest, cam->CurrentStep);
        EXPECT_FLOAT_EQ(Time::timeScale, cam->actioncamsettings[std::size_t(cam->CurrentStep - 1)].SteptimeScale);
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(highest, 3) << "row 4 of 4 is never reached";
    // Nothing in the way: it ends as a miss once past the last step's distance (50 units).
    EXPECT_EQ(Ended(), "miss");
    ASSERT_TRUE(cam->bulletTravel);
    EXPECT_GT(cam->bulletTravel->Distance, 50.f);
    EXPECT_LT(cam->bulletTravel->Distance, 52.f) << "it ends just past 50 units, not later";
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "normal time comes back";
    StepSeconds(1.1f);
    EXPECT_TRUE(hud->activeSelf()) << "the HUD returns a second after a miss";
    EXPECT_FALSE(cam->Camera->activeSelf());
}

TEST_F(ActionCameraTest, TheBulletKillsOnArrivalAndNormalTimeComesBack) {
    ShipEnemy* e = Enemy({0, 0, 15});
    StepFrames(1);
    cam->StartActionCamera = true;
    Fly(20.f);
    EXPECT_EQ(Ended(), "hit");
    EXPECT_TRUE(e->Dead);
    EXPECT_EQ(level->killedEnemies, 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(cam->bubbleEnemy) << "the hit effect over the body";
    EXPECT_FALSE(hud->activeSelf());
    StepSeconds(3.8f);
    EXPECT_FALSE(hud->activeSelf());
    StepSeconds(0.3f);
    EXPECT_TRUE(hud->activeSelf()) << "the HUD returns 4 s after a hit";
}

TEST_F(ActionCameraTest, NpcVolumesAreFlownThroughAndTheNextOtherVolumeIsAMiss) {
    Volume(4.f, "NPC");
    Volume(8.f, "NPC");
    Volume(12.f, "Untagged");
    cam->StartActionCamera = true;
    Fly(20.f);
    EXPECT_EQ(Ended(), "miss");
    ASSERT_TRUE(cam->bulletTravel);
    EXPECT_NEAR(cam->bulletTravel->Distance, 11.f, 1.2f) << "it ended at the third volume";
}

TEST_F(ActionCameraTest, ABulletThatNeverMovesEndsAsAMissAfterFiveRealSeconds) {
    for (auto& row : cam->actioncamsettings) row.BulletSpeed = 0.f;
    cam->StartActionCamera = true;
    StepSeconds(1.f);  // game time runs at the rows' slow motion
    EXPECT_EQ(Ended(), "");
    Fly(10.f);
    EXPECT_EQ(Ended(), "miss");
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(ActionCameraTest, APauseHoldsTheSequenceAndResumesIntoItAndLeavingRestoresTime) {
    cam->StartActionCamera = true;
    StepSeconds(0.5f);
    ASSERT_TRUE(cam->bulletTravel);
    float travelled = cam->bulletTravel->Distance;
    Time::timeScale = 0.f;  // the pause panel
    StepSeconds(1.f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.f) << "the kill-cam does not undo a pause";
    EXPECT_FLOAT_EQ(cam->bulletTravel->Distance, travelled);
    Time::timeScale = 1.f;  // resume
    StepFrames(2);
    EXPECT_LT(Time::timeScale, 1.f) << "back in slow motion";
    // The scene (or the level) goes away mid-flight: no slow motion is left behind.
    cam->entity()->SetActive(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(ActionCameraTest, AFailedMissionDuringTheKillCamKeepsItsPopUpsStillTime) {
    cam->StartActionCamera = true;
    StepSeconds(0.3f);
    gc->OnMissionFailed();
    StepFrames(3);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
}

}  // namespace
}  // namespace vk::test
