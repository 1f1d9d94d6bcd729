// The frame in a real window: Gameplay1 for a mission, rendered at 1280 × 720 with vsync off
// and no frame cap, stepped by a fixed 1/60 s so every run plays the same frames. Prints the
// renderer and milliseconds a frame by part of the frame (render includes the buffer swap).
// Under software GL: xvfb-run -a -s '-screen 0 1280x720x24' build/release/bench/bench_window_bench [mission] [frames] [msaa]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/Globals.h"
#include "platform/render/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

int main(int argc, char** argv) {
    const int mission = argc > 1 ? std::atoi(argv[1]) : 1;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 240;
    const int msaa = argc > 3 ? std::atoi(argv[3]) : vk::WindowOptions{}.msaaSamples;
    vk::Log::SetPrintLevel(vk::LogLevel::Error);
    Globals::currentLevelNumber = mission;
    vk::WorldOptions o;
    o.seed = 1;
    vk::World world(o);
    vk::WindowOptions w;
    w.vsync = false;
    w.msaaSamples = msaa;
    if (!vk::InstallWindow(world, w)) {
        std::fprintf(stderr, "window_bench: no window could be opened (run under xvfb-run)\n");
        return 1;
    }
    if (!world.LoadSceneNow("Gameplay1")) return 1;
    for (int i = 0; i < 120; ++i) world.Frame(vk::World::kHeadlessFrameSeconds);  // textures uploaded, shaders built

    vk::World::FrameCost c;
    world.MeasureFrameCost(&c);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.Frame(vk::World::kHeadlessFrameSeconds);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    world.MeasureFrameCost(nullptr);

    auto ms = [&](double s) { return s * 1e3 / c.frames; };
    const double game = c.input + c.starts + c.fixedSteps + c.update + c.routines + c.navigation + c.animation +
                        c.afterUpdate + c.audio + c.removal;
    std::printf("renderer: %s, mission %d, %d frames, multisampling %d\n", vk::GraphicsDescription().c_str(), mission, c.frames, msaa);
    std::printf("| frame ms (wall) | fps | render + swap | game (everything else) | physics | animation | navigation |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::printf("| %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f |\n", wall * 1e3 / frames, frames / wall, ms(c.render), ms(game),
                ms(c.fixedSteps), ms(c.animation), ms(c.navigation));
    return 0;
}
