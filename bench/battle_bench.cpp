// A fixed, seeded fight headless: mission 1's level (its own waves and the player's walk held
// back) with 10 to 150 soldiers spawned on a ring around the player, each taking a spot where
// it stands and firing at the player (who cannot die) clip after clip. Prints microseconds a
// frame by part of the frame and allocations a frame, so the cost per soldier shows as a
// curve, and on stderr a fingerprint of the play (where everyone ended), so two builds can
// be checked for playing the same fight. Run: bench_battle_bench [frames [soldiers...]]
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/Globals.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/WavesManager.h"
#include "enemies/WavesPoint.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "player/InputControl.h"

namespace {
std::size_t g_allocations = 0;

// With BATTLE_ALLOC_STACKS=N, the measured frames of the fight of N soldiers note where each
// allocation came from (a fixed table, so noting allocates nothing), printed as offsets into
// the program for `addr2line -f -C -e bench_battle_bench`.
constexpr int kDepth = 10, kStacks = 1024;
struct Stack {
    void* frames[kDepth];
    int depth = 0;
    long count = 0;
};
Stack g_stacks[kStacks];
bool g_noting = false;

void NoteStack() {
    g_noting = false;  // backtrace may allocate on its first call
    void* frames[kDepth];
    int depth = backtrace(frames, kDepth);
    for (Stack& s : g_stacks) {
        if (s.count == 0) {
            std::copy(frames, frames + depth, s.frames);
            s.depth = depth;
        } else if (s.depth != depth || !std::equal(frames, frames + depth, s.frames)) {
            continue;
        }
        ++s.count;
        break;
    }
    g_noting = true;
}

void PrintStacks() {
    for (const Stack& s : g_stacks) {
        if (s.count == 0) break;
        std::printf("%ld allocations:", s.count);
        for (int i = 1; i < s.depth; ++i) {
            Dl_info info;
            if (dladdr(s.frames[i], &info) && info.dli_fbase)
                std::printf(" %s+0x%lx", info.dli_fname,
                            (unsigned long)((char*)s.frames[i] - (char*)info.dli_fbase));
        }
        std::printf("\n");
    }
}
}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (g_noting) NoteStack();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Result {
    int soldiers = 0, alive = 0, atSpot = 0;  // at its spot: reloading or firing
    std::uint64_t play = 1469598103934665603ull;  // a hash of where everyone ended and the player's hit points
    vk::World::FrameCost cost;
    double allocationsPerFrame = 0;
};

Result Fight(int soldiers, int frames) {
    Globals::currentLevelNumber = 1;
    vk::WorldOptions o;
    o.headless = true;
    o.seed = 7;
    vk::World world(o);
    world.LoadSceneNow("Gameplay1");
    world.StepFrames(2);
    GameController* gc = GameController::Instance();
    vk::Entity* soldierTemplate = world.LoadPrefab("soldier");
    if (!gc || !gc->fpsPlayer || !soldierTemplate) {
        std::fprintf(stderr, "battle_bench: Gameplay1 or the soldier prefab did not load\n");
        std::exit(1);
    }
    gc->fpsPlayer->maximumHitPoints = gc->fpsPlayer->hitPoints = 1e9f;
    // The mission's own waves stay away, so the fight is the ring alone and steady: soldiers
    // arriving mid-measure would add their spawns to the count and their cost to the frame.
    for (auto* waves : world.FindAll<Vornek::WavesManager>(true)) {
        waves->StopAllRoutines();
        waves->SetEnabled(false);
    }
    for (auto* air : world.FindAll<Vornek::AircraftCR>(true)) {
        air->StopAllRoutines();
        air->SetEnabled(false);
    }
    if (InputControl::instance) {  // and the player stays where it is instead of walking on
        InputControl::instance->StopAllRoutines();
        InputControl::instance->SetEnabled(false);
    }
    const vk::Vec3 centre = gc->fpsPlayer->transform()->position();
    for (int i = 0; i < soldiers; ++i) {
        float angle = 6.2831853f * float(i) / float(soldiers);
        float radius = 14.f + float(i % 5) * 3.f;
        vk::Vec3 at = centre + vk::Vec3{std::cos(angle) * radius, 0.f, std::sin(angle) * radius};
        vk::Entity* spot = vk::Entity::Create("BenchSpot" + std::to_string(i));
        spot->transform()->SetPosition(at);
        auto* point = spot->AddComponent<Vornek::WavesPoint>();
        vk::Entity* s = vk::Spawn(soldierTemplate, at, vk::Quat::identity());
        if (auto* ai = s->GetComponent<Vornek::AIController>()) {
            ai->coverPoint = point;
            ai->state = Vornek::State::IDLE;
            ai->life.health = ai->life.currentHealth = 1e9f;
            ai->clipSize = 1 << 30;  // fires from its spot to the end instead of running to a new one
        }
    }
    // Everyone at a spot and firing, and through a few clips (the first reloads and shots
    // grow the kept storage: the measured frames are steady play).
    world.StepFrames(600);
    Result r;
    r.soldiers = soldiers;
    world.MeasureFrameCost(&r.cost);
    std::size_t before = g_allocations;
    const char* stacksOf = std::getenv("BATTLE_ALLOC_STACKS");
    const bool noting = stacksOf && std::atoi(stacksOf) == soldiers;
    if (noting) {
        void* warm[2];
        backtrace(warm, 2);
        g_noting = true;
    }
    world.StepFrames(frames);
    g_noting = false;
    if (noting) PrintStacks();
    r.allocationsPerFrame = double(g_allocations - before) / frames;
    world.MeasureFrameCost(nullptr);
    auto mix = [&r](const void* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) r.play = (r.play ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    };
    for (auto* ai : world.FindAll<Vornek::AIController>()) {
        r.alive += !ai->life.isDead;
        r.atSpot += ai->state == Vornek::State::FIRE || ai->state == Vornek::State::RELOAD;
        const vk::Vec3 p = ai->transform()->position();
        const vk::Quat q = ai->transform()->rotation();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
    }
    mix(&gc->fpsPlayer->hitPoints, sizeof gc->fpsPlayer->hitPoints);
    return r;
}

double Us(double seconds, int frames) { return seconds * 1e6 / frames; }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    vk::Log::SetPrintLevel(vk::LogLevel::Error);
    std::printf("| soldiers | frame µs | µs/soldier | fixed+physics | update | routines | navigation | animation | after | audio | other | allocs/frame |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<int> sizes{10, 25, 50, 100, 150};
    if (argc > 2) sizes.clear();
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    for (int n : sizes) {
        Result r = Fight(n, frames);
        const auto& c = r.cost;
        double total = c.input + c.starts + c.fixedSteps + c.update + c.routines + c.navigation + c.animation +
                       c.afterUpdate + c.audio + c.render + c.removal;
        std::printf("| %d (%d at a spot) | %.0f | %.2f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f |\n",
                    n, r.atSpot, Us(total, c.frames), Us(total, c.frames) / n, Us(c.fixedSteps, c.frames),
                    Us(c.update, c.frames), Us(c.routines, c.frames), Us(c.navigation, c.frames),
                    Us(c.animation, c.frames), Us(c.afterUpdate, c.frames), Us(c.audio, c.frames),
                    Us(c.input + c.starts + c.render + c.removal, c.frames), r.allocationsPerFrame);
        // The same fingerprint from two builds: the same play, bit for bit.
        std::fprintf(stderr, "battle_bench: %d soldiers, play %016llx\n", n, (unsigned long long)r.play);
    }
    return 0;
}
