/*
 * Queues calls of reflected methods by name and runs them once game time reaches their due time.
 * Add checks the name and stores a weak token of the owner; RunDue invokes due entries through
 * Reflection, then erases finished ones. Cancel only marks entries, leaving removal to RunDue's
 * final sweep.
 */
#include "platform/runtime/CallScheduler.h"

#include <algorithm>

#include "platform/object/Component.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

void CallScheduler::Add(Behaviour* owner, const std::string& method, float delay, float repeat) {
    const TypeInfo* t = owner->typeInfo();
    if (!t || !t->FindMethod(method)) {
        Log::Error("SCENE: CallLater " + method + " on " + owner->entity()->name + ": " + owner->typeName() +
                        " has no operation by that name (add METHOD(" + method + ") to its reflection list)");
        return;
    }
    // A negative delay counts as 0. The small subtraction lets a due time rounded slightly up
    // still pass the `due <= now` test.
    calls_.push_back({owner, owner->Token(), method, Time::timeAsDouble + std::max(0.f, delay) - 1e-9, repeat, seq_++});
}

void CallScheduler::Cancel(const Behaviour* owner, const std::string* method) {
    for (auto& c : calls_)
        if (c.owner == owner && (!method || c.method == *method)) c.cancelled = true;
}

bool CallScheduler::IsCallPending(const Behaviour* owner, const std::string* method) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == owner && !c.token.expired() && (!method || c.method == *method)) return true;
    return false;
}

void CallScheduler::RunDue(double now) {
    // Take the due calls in due order; calls added while they run wait for a later frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& c : calls_)
        if (!c.cancelled && c.due <= now) due.emplace_back(c.due, c.seq);
    // Equal due times fall back to seq, the order of adding.
    std::sort(due.begin(), due.end());
    for (auto& [when, seq] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [seq = seq](const Call& c) { return c.seq == seq; });
        // Cancelled by an earlier call of this frame, or its object is gone: dropped.
        if (it == calls_.end() || it->cancelled || it->token.expired()) continue;
        // Copied before the call: the method may add calls and reallocate calls_, leaving `it`
        // dangling.
        Behaviour* owner = it->owner;
        std::string method = it->method;
        // Steps from the due time, not from now: due 2.0, repeat 0.5, run at 2.3 gives 2.5. A late
        // repeat runs once per RunDue until caught up.
        if (it->repeat > 0.f) it->due += it->repeat;
        else it->cancelled = true;
        std::string why;
        if (!Reflection::Call(owner, method, Arg(), &why)) Log::Error("SCENE: CallLater " + method + ": " + why);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || c.token.expired(); });
}

}  // namespace vk
