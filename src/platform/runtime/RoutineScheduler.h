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

    // What every resume touches, kept small and apart from the rest (`info_`).
    struct Entry {
        std::coroutine_handle<> leaf;
        Routine::Handle root;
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

    // Timed waits of one clock sit on a wheel of buckets 1/kBucketsPerSecond s wide; bucket k
    // holds waits due in [k, k + 1) / kBucketsPerSecond, and in the same turns later (k +
    // kBuckets, ...): only those due before the end of the bucket being drained resume, so
    // waits longer than a turn of the wheel wait their turn. Each bucket is a list in order
    // of due time, equal ones in the order they began waiting.
    //
    // A routine waits on one thing at a time, so each slot has one node. A timed wait notes
    // its node on its clock's incoming list, and the next drain places the incoming waits into
    // their buckets, in the order they began, before resuming any: placing them in one loop,
    // away from the resumes, is what keeps a wait cheap. Stopping a routine unlinks its node
    // (or, while incoming, marks it so the note is skipped). Bucket nodes are doubly linked
    // around a sentinel per bucket; node kLists + i is slot i's.
    static constexpr double kBucketsPerSecond = 64;
    static constexpr std::uint32_t kBuckets = 2048;  // a turn: 32 s
    static constexpr std::uint32_t kIncoming = kNone - 1;  // `prev` of a node noted as incoming
    struct Node {
        double due = 0;  // a timed wait's end on its clock
        std::uint32_t prev = kNone, next = kNone;  // kNone: in no list
        std::uint32_t waits = 0;  // timed waits begun, so a note of an earlier one is told apart
    };
    struct Incoming {
        std::uint32_t node, wait;
    };
    struct Clock {
        std::uint32_t firstBucket;        // the sentinel of bucket 0
        std::int64_t cursor = 0;          // buckets before it are drained
        std::vector<Incoming> incoming;  // waits begun since the last drain, in order
    };
    static constexpr std::uint32_t kLists = 2 * kBuckets;  // sentinels: the game clock's buckets, the real clock's

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void ResumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch, int frame, bool checkPred);
    void ParkTimer(Clock& clock, std::uint32_t slot, double now, double seconds);
    void ParkInList(detail::WaitKind kind, bool (*pred)(void*), void* state);
    void PlaceIncoming(Clock& clock, double now, int frame);
    void ResumeTimers(Clock& clock, double now, int frame);
    void LinkAfter(std::uint32_t after, std::uint32_t node);
    void LinkByDue(std::uint32_t list, std::uint32_t node);
    void Unlink(std::uint32_t node);
    void Detach(std::uint32_t node);
    bool Valid(const Waiting& w) const { return w.slot < slots_.size() && slots_[w.slot].live && slots_[w.slot].generation == w.generation; }

    std::vector<Entry> slots_;
    std::vector<Info> info_;  // parallel to slots_
    std::vector<std::uint32_t> free_;
    std::vector<Waiting> nextFrame_, until_, fixed_, endOfFrame_, scratch_;
    std::vector<Node> nodes_;  // kLists sentinels, then one per slot
    Clock game_{0}, real_{kBuckets};
    std::uint32_t current_ = UINT32_MAX;
    std::uint32_t nextGeneration_ = 1;
    int running_ = 0;
};

}  // namespace vk
