// Mission 3's locked doors, whole: the bot (the real executable) opens all three by playing
// their locks and wins; and in the loaded scene a pin lock left to run out shows the door's
// failure pop-up, restores the view and leaves the door shut.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/UIController.h"
#include "minigames/Door_controller.h"
#include "minigames/LockScript.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

// Matches plain text, not parsed JSON, and keeps the order of the file. A file that cannot be
// opened gives an empty list, which the callers' size checks then report.
std::vector<std::string> Lines(const fs::path& file, const std::string& needle) {
    std::vector<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

TEST(LockedDoors, TheBotOpensMissionThreesThreeDoorsByPlayingTheirLocks) {
    TempDir folder("doors");
    const fs::path dir = folder.path();
    std::string out;
    const int code = RunVornek({"--headless", "--scene", "Gameplay1", "--mission", "3", "--bot", "--data-dir",
                                (dir / "save").string(), "--trace", (dir / "trace.jsonl").string()},
                               dir / "run.log", &out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("result=won"), std::string::npos);
    const auto opened = Lines(dir / "trace.jsonl", "\"door_opened\"");
    // Has to stop the test on a wrong count, because the loop below indexes three entries; the
    // same goes for the results.
    ASSERT_EQ(opened.size(), 3u) << out;
    // In the order the doors are opened: entry i of both lists is compared with lock i.
    const char* kinds[] = {"laptopHack", "codeLock", "pinLock"};
    const auto results = Lines(dir / "trace.jsonl", "\"minigame_result\"");
    ASSERT_EQ(results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(opened[std::size_t(i)].find(kinds[i]), std::string::npos) << opened[std::size_t(i)];
        EXPECT_NE(results[std::size_t(i)].find("\"how\":\"played\""), std::string::npos) << "beaten, not bought";
        EXPECT_NE(results[std::size_t(i)].find("\"success\":true"), std::string::npos);
    }
    EXPECT_EQ(Lines(dir / "trace.jsonl", "\"minigame_opened\"").size(), 3u) << "each lock beaten at the first try";
}

class LockedDoorScene : public WorldTest {};

TEST_F(LockedDoorScene, APinLockLeftToRunOutShowsTheFailurePopupAndTheDoorStaysShut) {
    SaveStore::DeleteAll();
    // Set before the load, so that the scene comes up with mission 3's level and its doors.
    Globals::currentLevelNumber = 3;
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    StepFrames(2);
    Door_controller* door = nullptr;
    // The search includes inactive objects, so the lock type alone could pick a door of another
    // mission; being active in the hierarchy singles out the one in play.
    for (Door_controller* d : FindAll<Door_controller>(true))  // other missions' doors are in the scene too
        if (d->locktype == Door_controller::LockType::pinLock && d->entity()->activeInHierarchy()) door = d;
    ASSERT_NE(door, nullptr) << "mission 3 has a pin-lock door";
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(gc && gc->uiController);
    Camera* camera = door->fpsCamera->GetComponentInChildren<Camera>();
    // Read before the lock opens, because opening it pulls the far plane in to 1 and the old value
    // is needed to check that the view is restored.
    const float far = camera->farClipPlane;

    gc->uiController->Door = door->entity();  // the player stands at it
    // Stands in for walking up and pressing the button: the controller opens whichever door it was
    // last given.
    gc->uiController->OpenDoor();
    ASSERT_TRUE(door->PinLockScreen->activeSelf());
    EXPECT_EQ(camera->farClipPlane, 1.f);
    EXPECT_FALSE(door->Canvas->activeSelf()) << "the pin lock hides the HUD";

    LockScript* lock = door->PinLockScreen->GetComponent<LockScript>();
    // The limit follows the lock's own time plus one second, so a change to that time needs no
    // change here. Nothing touches the pins meanwhile.
    ASSERT_TRUE(StepUntil(lock->totalTime + 1.f, [&] { return door->DoorfailPopup->activeSelf(); }));
    EXPECT_FALSE(door->PinLockScreen->activeSelf());
    EXPECT_EQ(camera->farClipPlane, far);
    EXPECT_TRUE(door->Canvas->activeSelf());
    EXPECT_TRUE(door->entity()->activeSelf()) << "the door's trigger stays for another try";
    // The animator flag tells a shut door from one that merely lost its lock screen.
    EXPECT_FALSE(door->anim->GetBool("IsOpen"));

    Button* ok = door->DoorfailPopup->GetComponentInChildren<Button>();
    // Press must report success too, so a button that is there but cannot be pressed fails the
    // test.
    ASSERT_TRUE(ok && ok->Press());
    EXPECT_FALSE(door->DoorfailPopup->activeSelf()) << "the pop-up closes";
    // Door is not set again: the controller must still hold it after the failure.
    gc->uiController->OpenDoor();
    EXPECT_TRUE(door->PinLockScreen->activeSelf()) << "and the lock can be tried again";
    // The screen alone would not prove a new try; the countdown must be running again after it ran
    // out.
    EXPECT_TRUE(lock->timerStart);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk::test
