// Takes the picture of one night-campaign mission for its entry on the mission list:
//     xvfb-run -a -s '-screen 0 1280x720x24' build/dev/tests/mission_picture N OUT.png
//         [--frame F] [--on EVENT] [--bot] [--full FULL.png]
// plays mission N of Gameplay3 from a fresh save (the bot playing it with --bot) until frame F
// (default 240), or F frames after the first trace event EVENT, hides the screen overlays (the
// HUD's buttons would hide the level in a picture this small), takes a 1280x720 frame and
// writes it scaled down to 240x115 (the pop-up background's shape) as an RGB PNG, its dark
// tones lifted a little so a night scene still reads at that size. FULL.png keeps the whole
// frame as it was drawn, to look at. tools/mission_pictures runs it for every mission.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>         // Required for: stbi_load [reading the frame back]
#include <stb_image_resize.h>  // Required for: stbir_resize_uint8 [scaling it down]
#include <stb_image_write.h>   // Required for: stbi_write_png [the small picture]

#include "app/Bot.h"
#include "app/ProjectSettings.h"
#include "core/Globals.h"
#include "platform/object/Entity.h"
#include "platform/render/Window.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"

using namespace vk;

namespace {

constexpr int kFrameWidth = 1280, kFrameHeight = 720;
constexpr int kPictureWidth = 240, kPictureHeight = 115;
/// Output = input^kLift (0..1): below 1 brightens the dark tones more than the light ones.
constexpr float kLift = 0.8f;
/// Nothing comes of a mission that has not reached its moment in this many frames.
constexpr int kMaxFrames = 60 * 120;

/// Crops the middle of a frame to the picture's shape, scales it down and lifts its tones.
bool WriteSmall(const std::filesystem::path& frame, const std::string& out) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(frame.c_str(), &w, &h, &n, 3);
    if (!px) {
        std::fprintf(stderr, "mission_picture: cannot read the frame %s\n", frame.c_str());
        return false;
    }
    // Keep the whole width, cut rows off the top and bottom alike.
    const int cropH = std::min(h, w * kPictureHeight / kPictureWidth);
    const int top = (h - cropH) / 2;
    std::vector<unsigned char> small(std::size_t(kPictureWidth) * kPictureHeight * 3);
    const bool scaled = stbir_resize_uint8(px + std::size_t(top) * w * 3, w, cropH, w * 3, small.data(), kPictureWidth,
                                           kPictureHeight, kPictureWidth * 3, 3) != 0;
    stbi_image_free(px);
    unsigned char lift[256];
    for (int v = 0; v < 256; ++v) lift[v] = (unsigned char)std::lround(255.0 * std::pow(v / 255.0, kLift));
    for (unsigned char& c : small) c = lift[c];
    if (!scaled || !stbi_write_png(out.c_str(), kPictureWidth, kPictureHeight, 3, small.data(), kPictureWidth * 3)) {
        std::fprintf(stderr, "mission_picture: cannot write %s (check the folder exists and is writable)\n", out.c_str());
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: mission_picture MISSION OUT.png [--frame F] [--on EVENT] [--bot] [--full FULL.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const int mission = std::atoi(argv[1]);
    const std::string out = argv[2];
    int frames = 240;
    std::string onEvent;
    bool bot = false;
    std::filesystem::path full;
    for (int i = 3; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--frame") && more) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--on") && more) onEvent = argv[++i];
        else if (!std::strcmp(argv[i], "--full") && more) full = argv[++i];
        else if (!std::strcmp(argv[i], "--bot")) bot = true;
        else return Usage();
    }
    if (mission < 1 || mission > 20 || frames < 1 || frames > kMaxFrames) {
        std::fprintf(stderr, "mission_picture: the mission is 1 to 20 and the frame 1 to %d\n", kMaxFrames);
        return 2;
    }
    // A folder of its own for what a run writes (analytics): the player's data is left alone.
    // The save itself stays in memory, fresh.
    char dataDir[] = "/tmp/mission_picture-XXXXXX";
    if (!mkdtemp(dataDir)) {
        std::perror("mission_picture: cannot make a data folder");
        return 2;
    }
    setenv("VORNEK_DATA_DIR", dataDir, 1);
    const std::filesystem::path frame = full.empty() ? std::filesystem::path(dataDir) / "frame.png" : full;
    int code = 1;
    {
        WorldOptions opts;
        opts.headless = false;
        World world(opts);
        app::ApplyProjectSettings(world);
        WindowOptions wo;
        wo.hidden = true;
        wo.width = kFrameWidth;
        wo.height = kFrameHeight;
        if (!InstallWindow(world, wo)) {
            std::fprintf(stderr, "mission_picture: no window (run under xvfb-run)\n");
            std::filesystem::remove_all(dataDir);
            return 2;
        }
        long shotFrame = onEvent.empty() ? frames : -1;  // -1: waiting for the event
        world.SetTraceSink([&](const std::string& event, const Value&) {
            if (shotFrame < 0 && event == onEvent) shotFrame = Time::frameCount + frames;
        });
        Globals::currentLevelNumber = mission;
        if (world.LoadSceneNow("Gameplay3")) {
            if (bot) app::StartBot(world, app::BotOptions{});
            while ((shotFrame < 0 || Time::frameCount < shotFrame) && Time::frameCount < kMaxFrames)
                world.Frame(World::kHeadlessFrameSeconds);
            if (shotFrame < 0) {
                std::fprintf(stderr, "mission_picture: mission %d never traced %s\n", mission, onEvent.c_str());
            } else {
                for (Canvas* c : FindAll<Canvas>())
                    if (c->isRootCanvas()) c->entity()->SetActive(false);
                RequestScreenshot(frame, Time::frameCount + 1);
                while (!ScreenshotDone()) world.Frame(World::kHeadlessFrameSeconds);
                code = ScreenshotSaved() && WriteSmall(frame, out) ? 0 : 1;
            }
        }
    }
    std::filesystem::remove_all(dataDir);
    if (code == 0) std::printf("mission_picture: wrote %s\n", out.c_str());
    return code;
}
