#include "platform/runtime/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/object/Component.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("SCENE: a routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("SCENE: a routine stopped on an unknown exception");
    }
}

namespace {
// A wait of t seconds ends on the first frame whose clock is at t or past it; the slack keeps
// sums of 1/60 s frames that land on t up to rounding from waiting one frame more.
constexpr double kDueSlack = 1e-9;
// The scheduler of the one World; awaiters reach it without going through the World.
RoutineScheduler* g_scheduler = nullptr;
}  // namespace

void detail::ParkCurrentRoutine(std::coroutine_handle<> leaf, WaitKind kind, double seconds, bool (*pred)(void*), void* state) {
    g_scheduler->Park(leaf, kind, seconds, pred, state);
}

RoutineScheduler::RoutineScheduler() : lists_(kDraining + 1) {
    g_scheduler = this;
    for (auto* v : {&nextFrame_, &until_, &fixed_, &endOfFrame_, &scratch_}) v->reserve(256);
    slots_.reserve(256);
    info_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
    if (g_scheduler == this) g_scheduler = nullptr;
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, const std::string& name, Routine routine) {
    if (!routine.valid()) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(slots_.size());
        slots_.emplace_back();
        info_.emplace_back();
    }
    Entry& e = slots_[slot];
    e.generation = nextGeneration_++;
    e.live = true;
    e.stopRequested = false;
    e.depth = 0;
    e.list = kNone;
    info_[slot].owner = owner;
    info_[slot].name = name;
    e.root = routine.Release();
    e.leaf = e.root;
    info_[slot].pred = nullptr;
    ++running_;
    RoutineHandle h{slot, e.generation};
    Resume(slot);  // runs to its first wait now, as callers expect
    return h;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
    std::uint32_t saved = current_;
    current_ = slot;
    {
        Entry& e = slots_[slot];
        ++e.depth;
        std::coroutine_handle<> leaf = e.leaf;
        leaf.resume();
    }
    current_ = saved;
    Entry& e = slots_[slot];  // slots_ may have grown while the routine ran
    --e.depth;
    if (e.depth == 0 && (e.stopRequested || e.root.done())) Finish(slot);
}

void RoutineScheduler::Park(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds, bool (*pred)(void*), void* state) {
    if (current_ == UINT32_MAX) {
        Log::Error("SCENE: a wait was awaited outside a started routine; start it with StartRoutine");
        return;
    }
    Entry& e = slots_[current_];
    e.leaf = leaf;
    e.kind = kind;
    e.waitFrame = Time::frameCount;
    Waiting w{current_, e.generation};
    switch (kind) {
        case detail::WaitKind::NextFrame: nextFrame_.push_back(w); break;
        case detail::WaitKind::Until:
            info_[current_].pred = pred;
            info_[current_].predState = state;
            until_.push_back(w);
            break;
        case detail::WaitKind::FixedStep: fixed_.push_back(w); break;
        case detail::WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
        case detail::WaitKind::Seconds: ParkTimer(game_, current_, Time::timeAsDouble, seconds); break;
        case detail::WaitKind::RealSeconds: ParkTimer(real_, current_, Time::realtimeSinceStartup, seconds); break;
    }
}

// Owners end their routines when they are deactivated or destroyed (World stops them), so
// a parked routine's owner is always alive and the resume paths need not check it.
void RoutineScheduler::Finish(std::uint32_t slot) {
    Entry& e = slots_[slot];
    if (!e.live) return;
    e.live = false;
    if (e.list != kNone) Unlink(slot);
    if (e.root) e.root.destroy();  // also destroys any routine it was awaiting
    e.root = {};
    e.leaf = {};
    info_[slot].owner = nullptr;
    info_[slot].name.clear();
    free_.push_back(slot);
    --running_;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (h.slot >= slots_.size()) return;
    Entry& e = slots_[h.slot];
    if (!e.live || e.generation != h.generation) return;
    if (e.depth > 0) e.stopRequested = true;  // it is running now: end it when it yields
    else Finish(h.slot);
}

void RoutineScheduler::StopByName(const Behaviour* owner, const std::string& name) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && info_[i].owner == owner && info_[i].name == name) Stop({i, slots_[i].generation});
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && info_[i].owner == owner) Stop({i, slots_[i].generation});
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h.slot < slots_.size() && slots_[h.slot].live && slots_[h.slot].generation == h.generation && !slots_[h.slot].stopRequested;
}

bool RoutineScheduler::IsRunning(const Behaviour* owner, const std::string& name) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && !slots_[i].stopRequested && info_[i].owner == owner && info_[i].name == name) return true;
    return false;
}

void RoutineScheduler::ResumeList(std::vector<Waiting>& list, std::vector<Waiting>& scratch, int frame, bool checkPred) {
    scratch.clear();
    scratch.swap(list);  // waits parked while resuming go to the (now empty) list
    for (const Waiting& w : scratch) {
        if (!Valid(w)) continue;
        Entry& e = slots_[w.slot];
        bool ready = e.waitFrame < frame && (!checkPred || info_[w.slot].pred(info_[w.slot].predState));
        if (!ready) { list.push_back(w); continue; }
        Resume(w.slot);
    }
    scratch.clear();
}

// ---- timer lists ----

namespace {
// Keys count buckets from time 0; clocks never run below 0, so truncation is floor.
std::int64_t KeyOf(double t, double bucketsPerSecond) { return std::int64_t(t * bucketsPerSecond); }
}  // namespace

void RoutineScheduler::LinkAfter(std::uint32_t list, std::uint32_t after, std::uint32_t slot) {
    Entry& e = slots_[slot];
    ListEnds& ends = lists_[list];
    e.list = list;
    e.prev = after;
    if (after == kNone) {
        e.next = ends.head;
        ends.head = slot;
    } else {
        e.next = slots_[after].next;
        slots_[after].next = slot;
    }
    if (e.next == kNone) ends.tail = slot;
    else slots_[e.next].prev = slot;
    if (IsBucket(list)) ++ClockOf(list).inBuckets;
}

void RoutineScheduler::LinkByDue(std::uint32_t list, std::uint32_t slot) {
    // From the tail: a new wait is nearly always the latest of its bucket. Stopping at an
    // equal due time puts it after those that began waiting before it.
    const double due = slots_[slot].due;
    std::uint32_t after = lists_[list].tail;
    while (after != kNone && slots_[after].due > due) after = slots_[after].prev;
    LinkAfter(list, after, slot);
}

void RoutineScheduler::Unlink(std::uint32_t slot) {
    Entry& e = slots_[slot];
    ListEnds& ends = lists_[e.list];
    if (e.prev == kNone) ends.head = e.next;
    else slots_[e.prev].next = e.next;
    if (e.next == kNone) ends.tail = e.prev;
    else slots_[e.next].prev = e.prev;
    if (IsBucket(e.list)) --ClockOf(e.list).inBuckets;
    e.list = e.prev = e.next = kNone;
}

void RoutineScheduler::ParkTimer(Clock& clock, std::uint32_t slot, double now, double seconds) {
    Entry& e = slots_[slot];
    e.due = now + seconds - kDueSlack;
    // A wait that is over already (t <= 0) resumes in the next frame, before the buckets:
    // its due time is earlier than any of theirs.
    if (e.due <= now) return LinkByDue(clock.zeroList, slot);
    e.key = std::max(KeyOf(e.due, kBucketsPerSecond), clock.cursor);
    LinkByDue(clock.firstBucket + std::uint32_t(std::uint64_t(e.key) & (kBuckets - 1)), slot);
}

void RoutineScheduler::ResumeTimers(Clock& clock, double now, int frame) {
    // Zero waits that began in an earlier frame; those of this frame stay, in their order.
    if (lists_[clock.zeroList].head != kNone) {
        lists_[kDraining] = std::exchange(lists_[clock.zeroList], ListEnds{});
        for (std::uint32_t s = lists_[kDraining].head; s != kNone;) {
            Entry& e = slots_[s];
            const std::uint32_t next = e.next;
            e.list = kDraining;
            if (e.waitFrame >= frame) {
                Unlink(s);
                LinkAfter(clock.zeroList, lists_[clock.zeroList].tail, s);
            }
            s = next;
        }
        for (std::uint32_t s; (s = lists_[kDraining].head) != kNone;) {
            Unlink(s);
            Resume(s);
        }
    }
    // Then the buckets up to now, in order. A resumed routine may stop others (unlinking
    // them) or start new waits (all due after now), so each step reads the bucket's head.
    const std::int64_t target = KeyOf(now, kBucketsPerSecond);
    for (std::int64_t k = clock.cursor; k <= target && clock.inBuckets > 0; ++k) {
        clock.cursor = k;
        const std::uint32_t list = clock.firstBucket + std::uint32_t(std::uint64_t(k) & (kBuckets - 1));
        for (std::uint32_t s; (s = lists_[list].head) != kNone;) {
            const Entry& e = slots_[s];
            if (e.key != k || e.due > now) break;  // the rest of the bucket is later
            Unlink(s);
            if (e.waitFrame >= frame) LinkByDue(clock.zeroList, s);  // a wait never ends in the frame it began
            else Resume(s);
        }
    }
    clock.cursor = std::max(clock.cursor, target);
}

void RoutineScheduler::ResumeFrameWaits(int frame, double gameTime, double realTime) {
    ResumeList(nextFrame_, scratch_, frame, false);
    ResumeTimers(game_, gameTime, frame);
    ResumeTimers(real_, realTime, frame);
    ResumeList(until_, scratch_, frame, true);
}

void RoutineScheduler::ResumeFixedWaits(int frame) { ResumeList(fixed_, scratch_, frame + 1, false); }

void RoutineScheduler::ResumeEndOfFrame(int frame) { ResumeList(endOfFrame_, scratch_, frame + 1, false); }

void RoutineScheduler::Clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live) Finish(i);
    nextFrame_.clear(); until_.clear(); fixed_.clear(); endOfFrame_.clear();
}

}  // namespace vk
