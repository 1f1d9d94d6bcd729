#include "platform/object/Component.h"

#include "platform/object/GameObject.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/World.h"

namespace vk {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }
std::string Component::typeName() const { return typeInfo_ ? typeInfo_->name : "Component"; }
void Component::SendMessage(const std::string& method) const { gameObject_->SendMessage(method); }
void Component::SendMessage(const std::string& method, const Arg& arg) const { gameObject_->SendMessage(method, arg); }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World::Current().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::StartCoroutine(const std::string& name, Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("SCENE: routine " + name + " not started: " + gameObject()->name +
                        " is inactive (activate the object before starting its routines)");
        return {};
    }
    return World::Current().routines().Start(this, name, std::move(routine));
}

RoutineHandle Behaviour::StartCoroutine(const std::string& name) {
    const MethodInfo* m = typeInfo() ? typeInfo()->FindMethod(name) : nullptr;
    if (!m || !m->isRoutine) {
        Debug::LogError("SCENE: " + typeName() + " has no routine named " + name + " (add it to the type's reflection list)");
        return {};
    }
    return StartCoroutine(name, m->start(this, Arg()));
}

RoutineHandle Behaviour::RestartCoroutine(const std::string& name, Routine routine) {
    StopCoroutine(name);
    return StartCoroutine(name, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle h) { World::Current().routines().Stop(h); }
void Behaviour::StopCoroutine(const std::string& name) { World::Current().routines().StopByName(this, name); }
void Behaviour::StopAllCoroutines() { World::Current().routines().StopAll(this); }
bool Behaviour::IsCoroutineRunning(RoutineHandle h) const { return World::Current().routines().IsRunning(h); }
bool Behaviour::IsCoroutineRunning(const std::string& name) const { return World::Current().routines().IsRunning(this, name); }

void Behaviour::Invoke(const std::string& method, float delay) { World::Current().invokes().Add(this, method, delay, -1.f); }
void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeat) {
    World::Current().invokes().Add(this, method, delay, repeat);
}
void Behaviour::CancelInvoke() { World::Current().invokes().Cancel(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { World::Current().invokes().Cancel(this, &method); }
bool Behaviour::IsInvoking() const { return World::Current().invokes().IsInvoking(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return World::Current().invokes().IsInvoking(this, &method); }

}  // namespace vk
