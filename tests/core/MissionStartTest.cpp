// A mission's first second in the small cover-path scene: the camera's far distance and the
// gameplay music before the first frame, OnGameStart a second later (designer objects hidden,
// the enemy counter of a kill-objective level, the path started only on a cover path), and the
// views the path drives: the camera pull-back during moves, the jump sound, first person.
#include "core/LevelHandler.h"
#include "core/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "player/CoverPathFixture.h"

namespace vk::test {
namespace {

using Vornek::SoundController;

// The fixture has the scene ready but has run no frame when a test begins, so fields changed at
// the top of a test are in place for the first frame and for OnGameStart.
class MissionStartTest : public CoverPathTest {
protected:
    Camera* PlayerCamera() { return gc->PlayerCamera.get(); }
    // Looks the rig up anew on each call, so tests check the result for null before using it.
    CameraControl* Rig() { return FindFirst<CameraControl>(); }
};

TEST_F(MissionStartTest, BeforeTheFirstFrameTheCameraTakesTheLevelsFarDistanceAndTheGameplayMusicStarts) {
    ASSERT_NE(PlayerCamera(), nullptr);
    // Changed before any frame runs, so the camera can only reach 321 if the first frame copies
    // the distance from the current level.
    gc->currentLevel->CamFar = 321.f;
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    AudioSource* music = sound->musicSource.get();
    ASSERT_NE(music, nullptr);
    // Silence here proves that the first frame starts the music, not the loading of the scene.
    EXPECT_FALSE(music->isPlaying());
    StepFrames(1);
    EXPECT_FLOAT_EQ(PlayerCamera()->farClipPlane, 321.f);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name(), "gameplay_music");
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(MissionStartTest, OneSecondInTheDesignersObjectsHideTheCounterShowsAndThePathStarts) {
    Entity* intro = Make("IntroSign");
    Entity* counter = Make("EnemyCounter");
    counter->SetActive(false);
    gc->ObjsToHide = {intro};
    gc->uiController->totalEnemiesUI = counter;
    gc->currentLevel->isKillEnemies = true;
    // 0.95 s and then 0.1 s more bracket the one-second mark: nothing may have changed at 0.95,
    // and everything must have by 1.05.
    StepSeconds(0.95f);
    EXPECT_TRUE(intro->activeSelf());
    EXPECT_FALSE(counter->activeSelf());
    EXPECT_EQ(input->playerState, PlayerState::Idle);
    StepSeconds(0.1f);
    EXPECT_FALSE(intro->activeSelf()) << "OnGameStart hides the designer's list";
    EXPECT_TRUE(counter->activeSelf()) << "a kill-objective level shows the enemy counter";
    // The path may begin a little after OnGameStart, so this waits up to one more second for the
    // player to leave Idle.
    ASSERT_TRUE(StepUntil(1.f, [&] { return input->playerState != PlayerState::Idle; })) << "the cover path starts";
}

TEST_F(MissionStartTest, OnlyKillObjectiveLevelsShowTheEnemyCounter) {
    Entity* counter = Make("EnemyCounter");
    counter->SetActive(false);
    gc->uiController->totalEnemiesUI = counter;
    gc->currentLevel->isKillEnemies = false;
    // Half a second past OnGameStart, so the counter is still hidden because of the flag and not
    // because the start has yet to come.
    StepSeconds(1.5f);
    EXPECT_FALSE(counter->activeSelf());
}

TEST_F(MissionStartTest, WithAFreePathTheCoverPathNeverStarts) {
    // Has to be set before the first second is over, since OnGameStart decides then whether to
    // start the path.
    gc->pathType = PathType::Free;
    StepSeconds(3.f);  // OnGameStart ran at 1 s; the cover points joined the path by now
    // The three points are there, so the player stays Idle because of the path type and not for
    // want of somewhere to go.
    EXPECT_EQ(input->coverPoints.size(), 3u);
    EXPECT_EQ(input->playerState, PlayerState::Idle);
    EXPECT_EQ(input->currentPoint, 0);
    EXPECT_FALSE(input->IsRoutineRunning("PlayerPath"));
}

TEST_F(MissionStartTest, MovesPullTheThirdPersonCameraBackForHalfASecond) {
    ReachFirstCover();
    CameraControl* rig = Rig();
    ASSERT_NE(rig, nullptr);
    // Read before the move, as the pull-back is added to this distance and must be removed in full
    // afterwards.
    const float rest = rig->thirdPersonDistance;
    input->Fire(true);  // stand up so the leave starts at once
    StepSeconds(0.4f);
    input->Fire(false);
    input->NextDestination();
    StepFrames(1);
    EXPECT_FLOAT_EQ(rig->thirdPersonDistance, rest + input->backwardDistance) << "pulled back as the move starts";
    // One frame has already passed, so this check falls shortly before backwardTime is over; the
    // 0.15 s that follow carry the clock just past it.
    StepSeconds(input->backwardTime - 0.1f);
    EXPECT_FLOAT_EQ(rig->thirdPersonDistance, rest + input->backwardDistance);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(rig->thirdPersonDistance, rest) << "and back after backwardTime";
}

TEST_F(MissionStartTest, LeavingAJumpSpotPlaysTheJumpSoundAfterPointThreeSeconds) {
    ReachFirstCover();
    // The jump spot is point 1, so the player first travels there from the first cover and
    // settles.
    input->NextDestination();
    ASSERT_TRUE(SettleWithin(15.f));
    ASSERT_EQ(input->currentPoint, 1);
    // Holding fire for 0.4 s stands the player up, so the next leave starts at once and the 0.3 s
    // delay can be timed from NextDestination.
    input->Fire(true);
    StepSeconds(0.4f);
    input->Fire(false);
    ASSERT_TRUE(input->coverPoints[1]->mainCover.isJump);
    // Only the jump has a clip now, so whatever the effects source plays is the jump.
    SoundController* sound = SoundController::Instance();
    // Taken by reference, as the clips must be cleared in the controller's own list and not in
    // copies.
    for (auto& a : sound->audios)
        if (a.type != SoundController::SoundType::Jump) a.clip = nullptr;
    AudioSource* sfx = sound->soundSource.get();
    // Lets an effect that is already sounding run out; the assertion then makes sure the source is
    // silent before the leave.
    StepSeconds(2.f);
    ASSERT_FALSE(sfx->isPlaying());
    input->NextDestination();
    // 0.25 s and then 0.1 s more bracket the delay: silent at 0.25, playing by 0.35.
    StepSeconds(0.25f);
    EXPECT_FALSE(sfx->isPlaying()) << "not before 0.3 s";
    StepSeconds(0.1f);
    EXPECT_TRUE(sfx->isPlaying()) << "the jump sound at 0.3 s";
}

TEST_F(MissionStartTest, TheViewSwitchesToFirstPersonAndBack) {
    StepFrames(2);
    CameraControl* rig = Rig();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(gc->gameType, GameType::TPS);
    ASSERT_TRUE(rig->thirdPersonView);
    Transform* player = input->transform();
    Transform* cam = rig->cameraTransform.get();
    ASSERT_NE(cam, nullptr);
    // Measured anew on each call, so the same lambda serves before and after a switch. The checks
    // drop y to get the distance behind the player apart from the eye height.
    auto eyeOffset = [&] { return cam->position() - player->position(); };
    EXPECT_GT(Vec3(eyeOffset().x, 0, eyeOffset().z).length(), 1.f) << "third person: behind the player";

    input->ChangeGameType();
    StepFrames(1);
    EXPECT_EQ(gc->gameType, GameType::FPS);
    EXPECT_FALSE(rig->thirdPersonView);
    EXPECT_LT(Vec3(eyeOffset().x, 0, eyeOffset().z).length(), 1e-3f) << "first person: at the eyes";
    EXPECT_NEAR(eyeOffset().y, rig->eyeHeight, 1e-3f);

    // The same call switches both ways, so a second one must restore the game type, the view flag
    // and the camera's distance.
    input->ChangeGameType();
    StepFrames(1);
    EXPECT_EQ(gc->gameType, GameType::TPS);
    EXPECT_TRUE(rig->thirdPersonView);
    EXPECT_GT(Vec3(eyeOffset().x, 0, eyeOffset().z).length(), 1.f);
}

}  // namespace
}  // namespace vk::test
