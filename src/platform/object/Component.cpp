/*
 * Forwards the calls a component makes on itself to whoever holds the state. Component asks its
 * entity, while Behaviour passes routines and delayed calls to the schedulers of the current
 * world, with itself as the owner. Little is kept here beyond the enabled flag, so the Behaviour
 * calls need a current world.
 */
#include "platform/object/Component.h"

#include "platform/object/Entity.h"
#include "platform/runtime/CallScheduler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/World.h"

namespace vk {

Component::~Component() = default;

Transform* Component::transform() const { return entity_ ? entity_->transform() : nullptr; }
// Needs an attached entity, unlike transform() and CompareTag(), which handle its absence.
const std::string& Component::tag() const { return entity_->tag; }
bool Component::CompareTag(const std::string& t) const { return entity_ && entity_->tag == t; }
std::string Component::typeName() const { return typeInfo_ ? typeInfo_->name : "Component"; }
void Component::CallByName(const std::string& method) const { entity_->CallByName(method); }
void Component::CallByName(const std::string& method, const Arg& arg) const { entity_->CallByName(method, arg); }

void Behaviour::SetEnabled(bool on) {
    // Setting the same value again does nothing, so the world hears only of real changes. The flag
    // changes first, so the world already sees the new state.
    if (enabled_ == on) return;
    enabled_ = on;
    World::Current().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && entity() && entity()->activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

// The other StartRoutine overloads and RestartRoutine end here, so this check covers them all. It
// looks at the object, not at the enabled flag, and a refused start returns a default handle.
RoutineHandle Behaviour::StartRoutine(const std::string& name, Routine routine) {
    if (!entity() || !entity()->activeInHierarchy()) {
        Log::Error("SCENE: routine " + name + " not started: " + entity()->name +
                        " is inactive (activate the object before starting its routines)");
        return {};
    }
    return World::Current().routines().Start(this, name, std::move(routine));
}

// Finds the operation through reflection, so unreflected types always fail here. The operation is
// started with an empty Arg.
RoutineHandle Behaviour::StartRoutine(const std::string& name) {
    const MethodInfo* m = typeInfo() ? typeInfo()->FindMethod(name) : nullptr;
    if (!m || !m->isRoutine) {
        Log::Error("SCENE: " + typeName() + " has no routine named " + name + " (add it to the type's reflection list)");
        return {};
    }
    return StartRoutine(name, m->start(this, Arg()));
}

RoutineHandle Behaviour::RestartRoutine(const std::string& name, Routine routine) {
    // Stopping must come first, because StopByName would also end the new routine. On an inactive
    // object the old routine stops and no new one starts.
    StopRoutine(name);
    return StartRoutine(name, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle h) { World::Current().routines().Stop(h); }
void Behaviour::StopRoutine(const std::string& name) { World::Current().routines().StopByName(this, name); }
void Behaviour::StopAllRoutines() { World::Current().routines().StopAll(this); }
bool Behaviour::IsRoutineRunning(RoutineHandle h) const { return World::Current().routines().IsRunning(h); }
bool Behaviour::IsRoutineRunning(const std::string& name) const { return World::Current().routines().IsRunning(this, name); }

// The negative repeat marks a single call, where CallEvery passes a real interval.
void Behaviour::CallLater(const std::string& method, float delay) { World::Current().delayedCalls().Add(this, method, delay, -1.f); }
void Behaviour::CallEvery(const std::string& method, float delay, float repeat) {
    World::Current().delayedCalls().Add(this, method, delay, repeat);
}
// A null method stands for every call of this behaviour; the overload below narrows it to one
// name.
void Behaviour::CancelCalls() { World::Current().delayedCalls().Cancel(this, nullptr); }
void Behaviour::CancelCalls(const std::string& method) { World::Current().delayedCalls().Cancel(this, &method); }
bool Behaviour::IsCallPending() const { return World::Current().delayedCalls().IsCallPending(this, nullptr); }
bool Behaviour::IsCallPending(const std::string& method) const { return World::Current().delayedCalls().IsCallPending(this, &method); }

}  // namespace vk
