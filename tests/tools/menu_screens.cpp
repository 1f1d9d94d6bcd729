// Writes screenshots of the main menu's information panel and settings screen, to look at them:
//     xvfb-run -a -s '-screen 0 1280x720x24' build/dev/tests/menu_screens OUT_PREFIX
// gives OUT_PREFIX-info.png (the panel opened through its button), -settings.png and
// -missions.png (the second campaign's list with mission 6's pop-up open on its picture).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/SavedKeys.h"
#include "platform/render/Window.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"

using namespace vk;

namespace {

void Run(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(World::kHeadlessFrameSeconds);
}

void Shoot(World& world, const std::string& file) {
    RequestScreenshot(file, Time::frameCount + 2);
    while (!ScreenshotDone()) world.Frame(World::kHeadlessFrameSeconds);
    std::printf("menu_screens: wrote %s\n", file.c_str());
}

bool Press(World& world, const std::string& path) {
    if (!UI::Click(path)) {
        std::fprintf(stderr, "menu_screens: cannot click %s\n", path.c_str());
        return false;
    }
    Run(world, 2);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string prefix = argc > 1 ? argv[1] : "menu";
    // A store of its own, so the player's saved progress is left alone.
    char dataDir[] = "/tmp/menu_screens-XXXXXX";
    if (!mkdtemp(dataDir)) {
        std::perror("menu_screens: cannot make a data folder");
        return 2;
    }
    setenv("VORNEK_DATA_DIR", dataDir, 1);
    WorldOptions opts;
    opts.headless = false;
    World world(opts);
    WindowOptions wo;
    wo.hidden = true;
    if (!InstallWindow(world, wo)) {
        std::fprintf(stderr, "menu_screens: no window (run under xvfb-run)\n");
        return 2;
    }
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);  // no welcome pop-up over the menu
    world.LoadSceneNow("Main Menu");
    Run(world, 60);
    if (!Press(world, "Canvas/MainMenu/Info")) return 1;
    Run(world, 30);
    Shoot(world, prefix + "-info.png");
    if (!Press(world, "Canvas/MainMenu/InfoPanel/Close")) return 1;
    Run(world, 30);
    if (!Press(world, "Canvas/MainMenu/Settings")) return 1;
    // The settings screen asks for an interstitial: close it as a player would.
    for (int i = 0; i < 600; ++i) {
        Entity* close = Entity::Find("Adverts/HouseAdvert/Close");
        if (close && close->activeInHierarchy()) {
            Press(world, "Adverts/HouseAdvert/Close");
            break;
        }
        Run(world, 1);
    }
    Run(world, 30);
    Shoot(world, prefix + "-settings.png");
    if (!Press(world, "Canvas/Settings/Back")) return 1;
    Run(world, 30);
    // Every mission open, so the list shows titles and the pop-up its play button.
    SaveStore::SetInt(SavedKeys::LevelsCleared, 20);
    SaveStore::SetInt(SavedKeys::UnlockedMission, 20);
    if (!Press(world, "Canvas/MainMenu/Play") || !Press(world, "Canvas/MissionSelection/Campaign2") ||
        !Press(world, "Canvas/LevelSelection2/List/Mission6"))
        return 1;
    Run(world, 60);
    Shoot(world, prefix + "-missions.png");
    return 0;
}
