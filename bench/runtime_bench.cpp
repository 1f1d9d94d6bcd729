// The frame's update pass against a bare virtual-call loop over the same components, and
// routines waiting on game time against a raw timer heap resuming coroutines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/World.h"

namespace {

std::size_t g_allocations = 0;

class BenchTicker : public vk::Behaviour {
public:
    int n = 0;
    void Update() override { ++n; }
};

constexpr int kComponents = 10000;

void BM_UpdatePass(benchmark::State& state) {
    vk::World world;
    for (int i = 0; i < kComponents; ++i) vk::Entity::Create("t")->AddComponent<BenchTicker>();
    world.StepFrames(1);
    for (auto _ : state) world.StepFrames(1);
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_BareVirtualLoop(benchmark::State& state) {
    vk::World world;
    std::vector<vk::Behaviour*> list;
    for (int i = 0; i < kComponents; ++i) list.push_back(vk::Entity::Create("t")->AddComponent<BenchTicker>());
    for (auto _ : state) {
        for (vk::Behaviour* b : list) b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// ---- routines ----
constexpr int kRoutines = 1000;

class BenchWaiter : public vk::Behaviour {
public:
    vk::Routine Loop(float period) {
        for (;;) co_await vk::Seconds(period);
    }
};

void BM_RoutinesWaiting(benchmark::State& state) {
    vk::World world;
    auto* w = vk::Entity::Create("w")->AddComponent<BenchWaiter>();
    // Periods of one frame, so every routine resumes every frame.
    for (int i = 0; i < kRoutines; ++i) w->StartRoutine(w->Loop(1.f / 120.f));
    world.StepFrames(2);
    std::size_t before = g_allocations;
    long frames = 0;
    for (auto _ : state) {
        world.StepFrames(1);
        ++frames;
    }
    state.counters["allocs_per_wait"] = double(g_allocations - before) / double(frames * kRoutines);
    state.SetItemsProcessed(state.iterations() * kRoutines);
}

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

void BM_RawTimerHeap(benchmark::State& state) {
    std::vector<RawTimer> heap;
    heap.reserve(kRoutines * 2);
    g_heap = &heap;
    std::vector<RawTask> tasks;
    for (int i = 0; i < kRoutines; ++i) {
        tasks.push_back(RawLoop(1.0 / 120.0));
        tasks.back().h.resume();
    }
    for (auto _ : state) {
        g_now += 1.0 / 60.0;
        while (!heap.empty() && heap.front().due <= g_now) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            auto h = heap.back().h;
            heap.pop_back();
            h.resume();
        }
    }
    for (auto& t : tasks) t.h.destroy();
    state.SetItemsProcessed(state.iterations() * kRoutines);
}

BENCHMARK(BM_UpdatePass);
BENCHMARK(BM_BareVirtualLoop);
BENCHMARK(BM_RoutinesWaiting);
BENCHMARK(BM_RawTimerHeap);

// Prints the ratios the goals are stated in after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) perItem_[r.benchmark_name()] = r.GetAdjustedRealTime() / double(r.iterations ? 1 : 1);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* a, const char* b) { return perItem_[a] / perItem_[b]; };
        std::printf("\nupdate pass / bare virtual loop: %.2f (goal <= 1.3)\n", ratio("BM_UpdatePass", "BM_BareVirtualLoop"));
        std::printf("waiting routines / raw timer heap: %.2f (goal <= 1.3, no allocation per wait)\n",
                    ratio("BM_RoutinesWaiting", "BM_RawTimerHeap"));
    }

private:
    std::map<std::string, double> perItem_;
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
