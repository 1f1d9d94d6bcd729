#pragma once
// Component: a piece of behaviour or data on a Entity. Behaviour adds the enabled flag,
// the lifecycle hooks, routines and delayed calls. Only hooks a type overrides are scheduled.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/ComponentKind.h"
#include "platform/object/Object.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Routine.h"

namespace vk {

struct TypeInfo;
class Collider;
class Collision;
class Arg;

/// Which lifecycle hooks a component type overrides (computed at compile time).
enum HookBits : std::uint32_t {
    HookOnCreate = 1u << 0, HookOnEnable = 1u << 1, HookStart = 1u << 2, HookOnFixedStep = 1u << 3,
    HookUpdate = 1u << 4, HookOnAfterUpdate = 1u << 5, HookOnDisable = 1u << 6, HookOnDestroy = 1u << 7,
    HookOnIKPass = 1u << 8,
};

class Component : public Object {
public:
    ~Component() override;

    Entity* entity() const { return entity_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Reflection entry of the concrete type (nullptr for types without a reflection list).
    const TypeInfo* typeInfo() const { return typeInfo_; }
    /// The registered type name, or "Component" when unreflected.
    std::string typeName() const;
    std::uint32_t hookMask() const { return hookMask_; }
    /// The concrete class of this component, as the lookups see it.
    ComponentKind* kind() const { return kind_ ? kind_ : (kind_ = ComponentKind::Of(typeid(*this))); }
    /// This component as a T, or nullptr when it is not one. The answer is cached per class.
    template <class T> T* As() const;

    /// Calls operation `method` on every behaviour of this object that has one by that name.
    void CallByName(const std::string& method) const;
    void CallByName(const std::string& method, const Arg& arg) const;

protected:
    Component() = default;

private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    std::uint32_t hookMask_ = 0;
    mutable ComponentKind* kind_ = nullptr;
    int registrySlot_ = -1;  // place in the world's list of live components of its kind
};

template <class T>
T* Component::As() const {
    const int query = QueryOf<T>();
    ComponentKind* k = kind();
    std::int8_t a = k->Answer(query);
    auto* self = const_cast<Component*>(this);
    if (a < 0) {
        a = dynamic_cast<T*>(self) != nullptr;
        k->Learn(query, a);
    }
    if (!a) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(self);
    else return dynamic_cast<T*>(self);  // an interface beside Component: a cross-cast
}

class Behaviour : public Component {
public:
    /// Disabled behaviours get no Update calls; their routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, called by the frame loop (only those a type overrides are scheduled).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnFixedStep() {}
    virtual void Update() {}
    virtual void OnAfterUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics and animation callbacks.
    virtual void OnTriggerEntered(Collider* other) {}
    virtual void OnTriggerLeft(Collider* other) {}
    virtual void OnContactBegan(const Collision& c) {}
    virtual void OnContactEnded(const Collision& c) {}
    virtual void OnParticleHit(Entity* other) {}
    virtual void OnIKPass(int layerIndex) {}

    // Routines (see Routine.h). They run until done, until stopped, or until the object is
    // deactivated or destroyed; `SetEnabled(false)` leaves them running.
    /// Starts a routine now (it runs to its first wait before this returns).
    RoutineHandle StartRoutine(Routine routine);
    /// Starts a routine under a name, beside any running one of the same name ("start again").
    RoutineHandle StartRoutine(const std::string& name, Routine routine);
    /// Starts the reflected operation `name`, which must return a Routine.
    RoutineHandle StartRoutine(const std::string& name);
    /// Stops the running routines of that name, then starts this one ("restart").
    RoutineHandle RestartRoutine(const std::string& name, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    bool IsRoutineRunning(const std::string& name) const;

    // Delayed calls of reflected operations by name, in game time. Dropped if the object is gone.
    void CallLater(const std::string& method, float delaySeconds);
    void CallEvery(const std::string& method, float delaySeconds, float repeatSeconds);
    void CancelCalls();
    void CancelCalls(const std::string& method);
    bool IsCallPending() const;
    bool IsCallPending(const std::string& method) const;

private:
    friend class World;
    friend class Entity;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and OnDisable not yet
    bool runnable_ = false;        // cached: started, enabled and active in the hierarchy (per-frame hooks run)
};

/// Hooks of T that differ from Behaviour's empty defaults.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        std::uint32_t m = 0;
        using B = Behaviour;
        if constexpr (!std::is_same_v<decltype(&T::OnCreate), void (B::*)()>) m |= HookOnCreate;
        if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (B::*)()>) m |= HookOnEnable;
        if constexpr (!std::is_same_v<decltype(&T::Start), void (B::*)()>) m |= HookStart;
        if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (B::*)()>) m |= HookOnFixedStep;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (B::*)()>) m |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnAfterUpdate), void (B::*)()>) m |= HookOnAfterUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (B::*)()>) m |= HookOnDisable;
        if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (B::*)()>) m |= HookOnDestroy;
        if constexpr (!std::is_same_v<decltype(&T::OnIKPass), void (B::*)(int)>) m |= HookOnIKPass;
        return m;
    }
}

}  // namespace vk
