// The frame's update pass against a bare virtual-call loop over the same components, and
// routines waiting on game time against a raw timer heap resuming coroutines.
//
// Each benchmark runs both sides in one process, in alternating blocks of frames, and
// compares the medians of the blocks: the machine is shared, and a slow stretch then lands on
// both sides instead of deciding the ratio. The update pass also measures the bare loop doing
// 10% more calls, which must read about 1.10: the check that the method can see a 10%
// overhead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/World.h"

namespace {

std::size_t g_allocations = 0;
using Clock = std::chrono::steady_clock;
constexpr int kFramesPerBlock = 32;

/// Nanoseconds a frame of the block `run(frames)`.
template <class Run>
double TimeBlock(Run&& run) {
    auto t0 = Clock::now();
    run(kFramesPerBlock);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kFramesPerBlock;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class BenchTicker : public vk::Behaviour {
public:
    int n = 0;
    void Update() override { ++n; }
};

constexpr int kComponents = 10000;

// A whole headless World::Frame over 10,000 behaviours that override Update, against a loop of
// virtual Update() calls over the very same components (same objects, in the pass's order),
// so the loop is the least the pass could cost. Both loops run 10-25% faster or slower with
// where the objects and the lists lie in memory (an effect that held for a whole process when
// one world was measured: the same binary read 0.92 or 1.17 from one run to the next), so the
// comparison is made in several worlds, each in other memory (the last one's pages are kept
// busy) and starting at another offset, and each side's figure is the mean over the worlds of
// its median block.
constexpr int kLayouts = 20;

void BM_UpdatePass(benchmark::State& state) {
    double passSum = 0, bareSum = 0, tenthSum = 0, lowest = 1e9, highest = 0;
    std::vector<std::vector<char>> ballast;  // kept, so each world gets other memory pages
    for (auto _ : state) {
        for (int layout = 0; layout < kLayouts; ++layout) {
            ballast.emplace_back(std::size_t(layout + 1) * 100000 + 336 * std::size_t(layout), char(1));
            std::vector<char> shift(std::size_t(layout) * 336 + 16);  // moves where the objects start
            benchmark::DoNotOptimize(shift.data());
            vk::World world;
            std::vector<vk::Behaviour*> list;
            for (int i = 0; i < kComponents; ++i) list.push_back(vk::Entity::Create("t")->AddComponent<BenchTicker>());
            world.StepFrames(2);
            auto bare = [&](int frames, std::size_t extra) {
                for (int f = 0; f < frames; ++f) {
                    for (vk::Behaviour* b : list) b->Update();
                    for (std::size_t i = 0; i < extra; ++i) list[i]->Update();
                    benchmark::ClobberMemory();
                }
            };
            std::vector<double> pass, loop, loopTenth;
            for (int round = 0; round < 24; ++round) {
                pass.push_back(TimeBlock([&](int frames) { world.StepFrames(frames); }));
                loop.push_back(TimeBlock([&](int frames) { bare(frames, 0); }));
                loopTenth.push_back(TimeBlock([&](int frames) { bare(frames, list.size() / 10); }));
            }
            passSum += Median(pass);
            bareSum += Median(loop);
            tenthSum += Median(loopTenth);
            lowest = std::min(lowest, Median(pass) / Median(loop));
            highest = std::max(highest, Median(pass) / Median(loop));
        }
    }
    state.counters["pass_ns"] = passSum / kLayouts;
    state.counters["bare_ns"] = bareSum / kLayouts;
    state.counters["ratio"] = passSum / bareSum;
    state.counters["bare_10pct_ratio"] = tenthSum / bareSum;
    state.counters["layout_lowest"] = lowest;
    state.counters["layout_highest"] = highest;
}

// ---- routines ----
constexpr int kRoutines = 1000;

class BenchWaiter : public vk::Behaviour {
public:
    vk::Routine Loop(float period) {
        for (;;) co_await vk::Seconds(period);
    }
};

// The same work by hand: a min-heap of (due, handle) and resume().
struct RawTask {
    struct promise_type {
        RawTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
struct RawTimer {
    double due;
    std::coroutine_handle<> h;
    bool operator>(const RawTimer& o) const { return due > o.due; }
};
std::vector<RawTimer>* g_heap = nullptr;
double g_now = 0;
struct RawWait {
    double t;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        g_heap->push_back({g_now + t, h});
        std::push_heap(g_heap->begin(), g_heap->end(), std::greater<>());
    }
    void await_resume() const noexcept {}
};
RawTask RawLoop(double period) {
    for (;;) co_await RawWait{period};
}

// 1,000 routines each looping on co_await Seconds(1/120), so every one resumes every frame,
// through a whole World::Frame, against the raw heap doing the same.
void BM_RoutinesWaiting(benchmark::State& state) {
    vk::World world;
    auto* w = vk::Entity::Create("w")->AddComponent<BenchWaiter>();
    for (int i = 0; i < kRoutines; ++i) w->StartRoutine(w->Loop(1.f / 120.f));
    world.StepFrames(8);  // the queues grow to their size

    std::vector<RawTimer> heap;
    heap.reserve(kRoutines * 2);
    g_heap = &heap;
    std::vector<RawTask> tasks;
    for (int i = 0; i < kRoutines; ++i) {
        tasks.push_back(RawLoop(1.0 / 120.0));
        tasks.back().h.resume();
    }
    auto rawFrames = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            g_now += 1.0 / 60.0;
            while (!heap.empty() && heap.front().due <= g_now) {
                std::pop_heap(heap.begin(), heap.end(), std::greater<>());
                auto h = heap.back().h;
                heap.pop_back();
                h.resume();
            }
        }
    };
    rawFrames(2);

    std::vector<double> ours, raw;
    std::size_t allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const std::size_t before = g_allocations;
        ours.push_back(TimeBlock([&](int n) { world.StepFrames(n); }));
        allocations += g_allocations - before;
        frames += kFramesPerBlock;
        raw.push_back(TimeBlock(rawFrames));
    }
    for (auto& t : tasks) t.h.destroy();
    state.counters["ours_ns"] = Median(ours);
    state.counters["raw_ns"] = Median(raw);
    state.counters["ratio"] = Median(ours) / Median(raw);
    state.counters["allocs_per_wait"] = double(allocations) / double(frames * kRoutines);
}

BENCHMARK(BM_UpdatePass)->Iterations(1);
BENCHMARK(BM_RoutinesWaiting);

// Prints the ratios the goals are stated in after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            for (auto& [name, counter] : r.counters) counters_[r.benchmark_name() + "/" + name] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto at = [&](const char* key) { return counters_[key]; };
        std::printf("\nupdate pass / bare virtual loop: %.3f (goal <= 1.3; %.2f to %.2f in single layouts); bare loop with 10%% more calls / bare loop: %.3f (should read 1.10)\n",
                    at("BM_UpdatePass/iterations:1/ratio"), at("BM_UpdatePass/iterations:1/layout_lowest"),
                    at("BM_UpdatePass/iterations:1/layout_highest"), at("BM_UpdatePass/iterations:1/bare_10pct_ratio"));
        std::printf("waiting routines / raw timer heap: %.3f (goal <= 1.1), allocations per wait %.4f (goal 0)\n",
                    at("BM_RoutinesWaiting/ratio"), at("BM_RoutinesWaiting/allocs_per_wait"));
    }

private:
    std::map<std::string, double> counters_;
};

}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    vk::Log::SetPrinting(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
