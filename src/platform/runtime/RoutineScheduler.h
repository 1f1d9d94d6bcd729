#pragma once
// Runs routines: each started routine gets a slot; a wait parks the slot on one queue; the
// frame loop resumes the queues at their moments. Slots and queues are reused, so a running
// routine's waits allocate nothing once the queues have grown.
#include <coroutine>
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
    // What every resume touches, kept small and apart from the rest (`info_`).
    struct Entry {
        std::uint32_t generation = 0;
        int waitFrame = 0;
        int depth = 0;  // > 0 while being resumed
        bool live = false;
        bool stopRequested = false;
        detail::WaitKind kind = detail::WaitKind::NextFrame;
        Routine::Handle root;
        std::coroutine_handle<> leaf;
    };
    struct Info {
        const Behaviour* owner = nullptr;
        std::string name;
        bool (*pred)(void*) = nullptr;  // the condition of an Until wait
        void* predState = nullptr;
    };
    // Equal due times resume in heap order, which depends only on the order of waits, so
    // runs repeat exactly without a tie-break sequence number.
    struct Timer {
        double due;
        std::uint32_t slot, generation;
        bool operator>(const Timer& o) const { return due > o.due; }
    };
    struct Waiting {
        std::uint32_t slot, generation;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void ResumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch, int frame, bool checkPred);
    void ResumeTimers(std::vector<Timer>& heap, double now, int frame);
    bool Valid(const Waiting& w) const { return w.slot < slots_.size() && slots_[w.slot].live && slots_[w.slot].generation == w.generation; }

    std::vector<Entry> slots_;
    std::vector<Info> info_;  // parallel to slots_
    std::vector<std::uint32_t> free_;
    std::vector<Waiting> nextFrame_, until_, fixed_, endOfFrame_, scratch_;
    std::vector<Timer> gameTimers_, realTimers_, timerScratch_;
    std::uint32_t current_ = UINT32_MAX;
    std::uint32_t nextGeneration_ = 1;
    int running_ = 0;
};

}  // namespace vk
