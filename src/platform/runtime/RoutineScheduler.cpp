#include "platform/runtime/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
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

RoutineScheduler::RoutineScheduler() : nodes_(kLists) {
    g_scheduler = this;
    for (std::uint32_t i = 0; i < kLists; ++i) nodes_[i].prev = nodes_[i].next = i;  // empty lists
    nodes_.reserve(kLists + 256);
    for (auto* v : {&game_.incoming, &real_.incoming}) v->reserve(256);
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
        nodes_.emplace_back();
    }
    Entry& e = slots_[slot];
    e.generation = nextGeneration_++;
    e.live = true;
    e.stopRequested = false;
    e.depth = 0;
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

void RoutineScheduler::ParkTimer(Clock& clock, std::uint32_t slot, double now, double seconds) {
    const std::uint32_t node = kLists + slot;
    Node& n = nodes_[node];
    n.due = now + seconds - kDueSlack;
    n.prev = kIncoming;
    clock.incoming.push_back({node, ++n.waits});
}

void RoutineScheduler::Park(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds, bool (*pred)(void*), void* state) {
    if (current_ == UINT32_MAX) [[unlikely]] {
        Log::Error("SCENE: a wait was awaited outside a started routine; start it with StartRoutine");
        return;
    }
    Entry& e = slots_[current_];
    e.leaf = leaf;
    e.kind = kind;
    e.waitFrame = Time::frameCount;
    if (kind == detail::WaitKind::Seconds) return ParkTimer(game_, current_, Time::timeAsDouble, seconds);
    if (kind == detail::WaitKind::RealSeconds) return ParkTimer(real_, current_, Time::realtimeSinceStartup, seconds);
    ParkInList(kind, pred, state);
}

void RoutineScheduler::ParkInList(detail::WaitKind kind, bool (*pred)(void*), void* state) {
    Waiting w{current_, slots_[current_].generation};
    switch (kind) {
        case detail::WaitKind::NextFrame: nextFrame_.push_back(w); break;
        case detail::WaitKind::Until:
            info_[current_].pred = pred;
            info_[current_].predState = state;
            until_.push_back(w);
            break;
        case detail::WaitKind::FixedStep: fixed_.push_back(w); break;
        case detail::WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
        case detail::WaitKind::Seconds:
        case detail::WaitKind::RealSeconds: break;
    }
}

// Owners end their routines when they are deactivated or destroyed (World stops them), so
// a parked routine's owner is always alive and the resume paths need not check it.
void RoutineScheduler::Finish(std::uint32_t slot) {
    Entry& e = slots_[slot];
    if (!e.live) return;
    e.live = false;
    Detach(kLists + slot);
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

void RoutineScheduler::LinkAfter(std::uint32_t after, std::uint32_t node) {
    Node& n = nodes_[node];
    n.prev = after;
    n.next = nodes_[after].next;
    nodes_[n.next].prev = node;
    nodes_[after].next = node;
}

void RoutineScheduler::LinkByDue(std::uint32_t list, std::uint32_t node) {
    // A wait is nearly always the latest of its bucket: then at the tail. Otherwise (a wait
    // over already among later ones) from the head, after those due no later: equal due times
    // stay in the order they were placed.
    const double due = nodes_[node].due;
    const std::uint32_t tail = nodes_[list].prev;
    if (tail == list || nodes_[tail].due <= due) return LinkAfter(tail, node);
    std::uint32_t before = nodes_[list].next;
    while (nodes_[before].due <= due) before = nodes_[before].next;  // stops at the tail at the latest
    LinkAfter(nodes_[before].prev, node);
}

void RoutineScheduler::Unlink(std::uint32_t node) {
    Node& n = nodes_[node];
    nodes_[n.prev].next = n.next;
    nodes_[n.next].prev = n.prev;
    n.prev = n.next = kNone;
}

void RoutineScheduler::Detach(std::uint32_t node) {
    Node& n = nodes_[node];
    if (n.prev == kIncoming) n.prev = kNone;  // its note is skipped
    else if (n.prev != kNone) Unlink(node);
}

void RoutineScheduler::PlaceIncoming(Clock& clock, double now, int frame) {
    std::vector<Incoming>& incoming = clock.incoming;
    std::size_t held = 0;  // waits kept for the next drain, moved to the front
    // Consecutive waits bound for the same bucket, each due no earlier than the one before,
    // go on at its tail without reading the bucket again: the usual case, many routines
    // waiting alike.
    std::uint32_t runList = kNone, runTail = kNone;
    double runDue = 0;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        const Incoming w = incoming[i];
        Node& n = nodes_[w.node];
        if (n.prev != kIncoming || n.waits != w.wait) continue;  // stopped since, or waiting again
        const double due = n.due;
        if (due <= now && slots_[w.node - kLists].waitFrame >= frame) {
            incoming[held++] = w;  // over already, but a wait never ends in the frame it began
            continue;
        }
        const std::int64_t key = std::max(KeyOf(due, kBucketsPerSecond), clock.cursor);
        const std::uint32_t list = clock.firstBucket + std::uint32_t(std::uint64_t(key) & (kBuckets - 1));
        if (list == runList && due >= runDue) {
            n.prev = runTail;
            n.next = list;
            nodes_[runTail].next = w.node;
            nodes_[list].prev = w.node;
        } else {
            LinkByDue(list, w.node);
            if (n.next != list) {  // placed among later ones: no run to go on with
                runList = kNone;
                continue;
            }
        }
        runList = list;
        runTail = w.node;
        runDue = due;
    }
    incoming.resize(held);
}

void RoutineScheduler::ResumeTimers(Clock& clock, double now, int frame) {
    PlaceIncoming(clock, now, frame);
    // The buckets up to now, in order. A resumed routine may stop others (unlinking them) or
    // begin new waits (incoming, placed at the next drain), so each step reads the head.
    const std::int64_t target = KeyOf(now, kBucketsPerSecond);
    for (std::int64_t k = clock.cursor; k <= target; ++k) {
        clock.cursor = k;
        const std::uint32_t list = clock.firstBucket + std::uint32_t(std::uint64_t(k) & (kBuckets - 1));
        // Waits due before the end of this bucket are of its turn; the rest are later.
        const double limit = std::min(now, std::nextafter(double(k + 1) / kBucketsPerSecond, 0.0));
        for (std::uint32_t n; (n = nodes_[list].next) != list;) {
            if (nodes_[n].due > limit) break;
            Unlink(n);
            Resume(n - kLists);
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
    game_.incoming.clear();
    real_.incoming.clear();
    for (std::uint32_t i = 0; i < kLists; ++i) nodes_[i].prev = nodes_[i].next = i;
}

}  // namespace vk
