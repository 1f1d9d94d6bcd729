// The start of a gameplay scene, in one process: a fresh world loading Gameplay1 for a mission
// up to the end of its first frame (the cold start: prefabs, levels and animators read from
// their files), then restarts of the same scene (what the pause panel's restart does), each to
// the end of its first frame. Also times reading and parsing the scene file alone, the floor
// under any load. Run: build/release/bench/bench_start_bench [mission] [restarts]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::size_t CountObjects(vk::World& world) { return world.objects().size(); }  // templates included

}  // namespace

int main(int argc, char** argv) {
    const int mission = argc > 1 ? std::atoi(argv[1]) : 1;
    const int restarts = argc > 2 ? std::atoi(argv[2]) : 9;
    vk::Log::SetPrintLevel(vk::LogLevel::Error);
    Globals::currentLevelNumber = mission;

    auto t0 = Clock::now();
    vk::WorldOptions o;
    o.headless = true;
    o.seed = 1;
    vk::World world(o);
    double worldMs = MsSince(t0);
    auto t1 = Clock::now();
    world.LoadSceneNow("Gameplay1");
    double loadMs = MsSince(t1);
    auto t2 = Clock::now();
    world.StepFrames(1);
    double frameMs = MsSince(t2);
    std::printf("cold start, mission %d: world %.1f ms, scene load %.1f ms, first frame %.1f ms, total %.1f ms (%zu objects)\n",
                mission, worldMs, loadMs, frameMs, MsSince(t0), CountObjects(world));

    std::vector<double> load, frame, total;
    for (int i = 0; i < restarts; ++i) {
        auto a = Clock::now();
        world.LoadSceneNow("Gameplay1");
        load.push_back(MsSince(a));
        auto b = Clock::now();
        world.StepFrames(1);
        frame.push_back(MsSince(b));
        total.push_back(MsSince(a));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("restart (median of %d): scene load %.1f ms, first frame %.1f ms, total %.1f ms (%zu objects)\n", restarts,
                median(load), median(frame), median(total), CountObjects(world));

    std::vector<double> parse;
    for (int i = 0; i < restarts; ++i) {
        auto a = Clock::now();
        vk::Value doc;
        std::string err;
        vk::ReadJsonFile(world.assetsDir() / "scenes" / "Gameplay1.json", doc, err);
        parse.push_back(MsSince(a));
    }
    std::printf("reading and parsing Gameplay1.json alone (median): %.1f ms\n", median(parse));
    return 0;
}
