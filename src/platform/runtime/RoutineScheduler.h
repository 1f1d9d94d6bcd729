#pragma once
// Runs routines: each started routine gets a slot; a wait parks the slot on one queue; the
// frame loop resumes the queues at their moments. Slots and queues are reused, so a running
// routine's waits allocate nothing once the slots have grown.
//
// Resume order within a frame, which seeded runs repeat exactly: next-frame waits, then
// game-time waits, then real-time waits, then conditions. Timed waits that are over resume
// earliest due first; waits due at the same moment, and every other kind, resume in the
// order they began waiting.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Routine.h"

namespace vk {

class Behaviour;
struct LifeToken;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* owner, const std::string& name, Routine routine);
    void Stop(RoutineHandle h);
    void StopByName(const Behaviour* owner, const std::string& name);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle h) const;
    bool IsRunning(const Behaviour* owner, const std::string& name) const;
    int runningCount() const { return running_; }

    /// Phase 5 of the frame: next-frame, game-time, real-time and condition waits.
    void ResumeFrameWaits(int frame, double gameTime, double realTime);
    /// After each physics step.
    void ResumeFixedWaits(int frame);
    /// After rendering.
    void ResumeEndOfFrame(int frame);
    /// Ends every routine (world shutdown).
    void Clear();

    void Park(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds, bool (*pred)(void*), void* state);

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // What every resume touches, kept small and apart from the rest (`info_`). A routine
    // waits on one thing at a time, so its slot is also its node in a timer list: a timed
    // wait links the slot in, and stopping the routine unlinks it.
    struct Entry {
        std::coroutine_handle<> leaf;
        Routine::Handle root;
        double due = 0;         // a timed wait's end on its clock
        std::int64_t key = 0;   // the wheel bucket of `due`, counted from time 0
        std::uint32_t prev = kNone, next = kNone;
        std::uint32_t list = kNone;  // the timer list it is linked in, if any
        std::uint32_t generation = 0;
        int waitFrame = 0;
        int depth = 0;  // > 0 while being resumed
        bool live = false;
        bool stopRequested = false;
        detail::WaitKind kind = detail::WaitKind::NextFrame;
    };
    struct Info {
        const Behaviour* owner = nullptr;
        std::string name;
        bool (*pred)(void*) = nullptr;  // the condition of an Until wait
        void* predState = nullptr;
    };
    struct Waiting {
        std::uint32_t slot, generation;
    };

    // Timed waits of one clock on a wheel of buckets 1/kBucketsPerSecond s wide, each a list
    // sorted by due time (equal ones in the order they were linked: when they began waiting).
    // Bucket k of the clock holds waits of keys k, k + kBuckets, ...; only those of the key
    // being drained resume, so waits longer than a turn of the wheel wait their turn.
    static constexpr double kBucketsPerSecond = 64;
    static constexpr std::uint32_t kBuckets = 2048;  // a turn: 32 s
    struct ListEnds {
        std::uint32_t head = kNone, tail = kNone;
    };
    struct Clock {
        std::uint32_t firstBucket;  // list index of bucket 0
        std::uint32_t zeroList;     // waits that were already due when they began (t <= 0)
        std::int64_t cursor = 0;    // buckets before it are drained
        std::uint32_t inBuckets = 0;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void ResumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch, int frame, bool checkPred);
    void ParkTimer(Clock& clock, std::uint32_t slot, double now, double seconds);
    void ResumeTimers(Clock& clock, double now, int frame);
    void LinkAfter(std::uint32_t list, std::uint32_t after, std::uint32_t slot);
    void LinkByDue(std::uint32_t list, std::uint32_t slot);
    void Unlink(std::uint32_t slot);
    bool IsBucket(std::uint32_t list) const { return list < 2 * kBuckets; }
    Clock& ClockOf(std::uint32_t list) { return list < kBuckets ? game_ : real_; }
    bool Valid(const Waiting& w) const { return w.slot < slots_.size() && slots_[w.slot].live && slots_[w.slot].generation == w.generation; }

    std::vector<Entry> slots_;
    std::vector<Info> info_;  // parallel to slots_
    std::vector<std::uint32_t> free_;
    std::vector<Waiting> nextFrame_, until_, fixed_, endOfFrame_, scratch_;
    // Lists: the game clock's buckets, the real clock's, their zero lists, and the zero
    // waits being resumed now.
    static constexpr std::uint32_t kDraining = 2 * kBuckets + 2;
    std::vector<ListEnds> lists_;
    Clock game_{0, 2 * kBuckets}, real_{kBuckets, 2 * kBuckets + 1};
    std::uint32_t current_ = UINT32_MAX;
    std::uint32_t nextGeneration_ = 1;
    int running_ = 0;
};

}  // namespace vk
