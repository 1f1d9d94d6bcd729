// Plays the game: opens the save, makes the world (with a window when there is a display),
// loads the first scene and runs frames until the player quits or a limit is reached.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/ProjectSettings.h"
#include "app/Trace.h"
#include "core/GameSettings.h"
#include "core/Globals.h"
#include "core/SavedKeys.h"
#include "platform/render/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"

namespace vk::app {

std::filesystem::path DataDirFor(const std::filesystem::path& requested) {
    return requested.empty() ? SaveStore::DefaultDataDir() : requested;
}

namespace {
/// Closes the save on every way out of a run — the menu's exit, a closed window, the end of a
/// headless run, an error exit — after the world (whose objects may still write) is gone.
/// Closing folds the write-ahead log into the file and removes it and the shared-memory file;
/// what could not be saved during play gets one last try first.
struct SaveClosedAtExit {
    ~SaveClosedAtExit() {
        if (SaveStore::HasUnsaved()) SaveStore::SaveUnsaved();
        SaveStore::Close();
    }
};
}  // namespace

int RunGame(const Options& o) {
    Log::SetPrintLevel(o.logLevel);
    std::filesystem::path dataDir = DataDirFor(o.dataDir);
    SaveStore::Open(dataDir);
    SaveClosedAtExit closeSave;  // declared before the world, so it runs after the world is gone

    WorldOptions wo;
    wo.assetsDir = o.assets;
    wo.headless = o.headless;
    wo.seed = o.seed;
    // The trace outlives the world: objects that go with the world may still report.
    TraceFile trace;
    World world(wo);

    if (!o.trace.empty() && !trace.Open(o.trace)) {
        std::fprintf(stderr, "vornek: cannot write the trace file %s (check the folder exists and is writable)\n", o.trace.c_str());
        return 2;
    }
    // A screenshot waiting for an event is asked for when the event is first traced.
    bool shotWaits = !o.screenshot.empty() && !o.screenshotOn.empty();
    if (!o.trace.empty() || shotWaits)
        world.SetTraceSink([&](const std::string& e, const Value& f) {
            if (!o.trace.empty()) trace.Write(e, f);
            if (shotWaits && e == o.screenshotOn) {
                shotWaits = false;
                RequestScreenshot(o.screenshot, Time::frameCount + o.screenshotFrame);
            }
        });
    ApplyProjectSettings(world);
    if (o.mission > 0) Globals::currentLevelNumber = o.mission;

    bool windowed = false;
    if (!o.headless || !o.screenshot.empty()) {
        WindowOptions w;
        w.dataDir = dataDir;
        w.hidden = o.headless;  // a screenshot from a headless run still needs a GL surface
        w.vsync = o.vsync;
        // A player's window comes back as it was left; runs for pictures keep the standard size.
        const bool remembered = !o.headless && o.screenshot.empty() && o.windowWidth == 0;
        if (o.windowWidth > 0) {
            w.width = o.windowWidth;
            w.height = o.windowHeight;
        } else if (remembered) {
            const Display::Mode saved = GameSettings::SavedDisplay();
            w.width = saved.size.width;
            w.height = saved.size.height;
            w.fullscreen = saved.fullScreen;
            w.vsync = o.vsync && saved.vsync;
            if (SaveStore::HasKey(SavedKeys::WindowX) && SaveStore::HasKey(SavedKeys::WindowY)) {
                w.x = SaveStore::GetInt(SavedKeys::WindowX);
                w.y = SaveStore::GetInt(SavedKeys::WindowY);
            }
        }
#ifdef NDEBUG
        w.inspectorAvailable = o.inspector;
#else
        w.inspectorAvailable = true;
#endif
        windowed = InstallWindow(world, w);
        if (!windowed) Log::Info("vornek: no window could be opened; running headless");
    }
    Log::Info(windowed ? "vornek: running in a window (" + GraphicsDescription() + ")" : "vornek: running headless at 60 frames a second of game time");
    if (!o.screenshot.empty()) {
        if (!windowed) {
            std::fprintf(stderr, "vornek: --screenshot needs a display or the offscreen video driver (try xvfb-run)\n");
            return 2;
        }
        // A picture already there stays until the new one replaces it: a run that cannot write
        // the new one says so and exits non-zero, and loses nothing.
        if (o.screenshotOn.empty()) RequestScreenshot(o.screenshot, o.screenshotFrame);
    }

    std::string first = o.scene;
    if (first.empty()) {
        const auto& list = world.buildList();
        if (list.empty()) {
            std::fprintf(stderr, "vornek: no scene to start: pass --scene NAME or list scenes in %s/build.json\n", world.assetsDir().c_str());
            return 2;
        }
        first = list.front();
    }
    if (!world.LoadSceneNow(first)) return 2;
    if (o.bot || o.campaign) StartBot(world, BotOptions{.skill = o.botSkill, .seed = o.seed, .campaign = o.campaign});

    // Headless runs (with or without a hidden window for a screenshot) advance exactly 1/60 s a frame.
    const bool fixedFrames = o.headless || !windowed;
    const long maxFrames = o.frames >= 0 ? o.frames : (o.seconds >= 0 ? long(o.seconds * 60.0 + 0.5) : -1);
    auto last = std::chrono::steady_clock::now();
    long frames = 0;
    double realSeconds = 0;
    while (!world.quitRequested()) {
        if (maxFrames >= 0 && frames >= maxFrames && fixedFrames) break;
        if (!fixedFrames && o.seconds >= 0 && realSeconds >= o.seconds) break;
        if (!fixedFrames && o.frames >= 0 && frames >= o.frames) break;
        float dt = World::kHeadlessFrameSeconds;
        if (!fixedFrames) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            dt = std::min(std::max(dt, 0.0005f), 0.1f);  // a stall (debugger, drag) must not jump the game
        }
        const auto frameStart = std::chrono::steady_clock::now();
        world.Frame(dt);
        // Without a display refresh to wait for (vsync off or ignored, as under software GL)
        // a window would spin as fast as it can: keep it to maxFps.
        if (!fixedFrames && o.maxFps > 0)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / o.maxFps));
        SaveStore::RetryWhenDue();  // progress kept in memory while the save could not be written
        realSeconds += dt;
        ++frames;
        if (!o.screenshot.empty() && ScreenshotDone()) break;
        if (!trace.error().empty()) break;  // a run asked to trace must not go on untraced
    }
    // The frame that asked to quit ran to its end; only now is the window's place saved, in
    // one commit, so a quit never leaves anything half-written.
    if (windowed && !o.headless && o.screenshot.empty() && o.windowWidth == 0) GameSettings::RememberWindowPlacement();
    Log::Info("vornek: stopped after " + std::to_string(frames) + " frames (" + std::to_string(Time::time) + " s of game time)");
    if (!trace.error().empty()) {
        std::fprintf(stderr, "vornek: could not write the trace file %s (%s); the trace is incomplete\n", o.trace.c_str(),
                     trace.error().c_str());
        return 2;
    }
    if (!o.screenshot.empty() && !ScreenshotSaved()) {
        std::fprintf(stderr, "vornek: no screenshot was written to %s (check the folder exists, is writable and has space)\n",
                     o.screenshot.c_str());
        return 2;
    }
    return ExitCode();
}

}  // namespace vk::app
