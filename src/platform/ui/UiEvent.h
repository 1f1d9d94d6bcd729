#pragma once
// Events of the UI widgets (a button's click, a slider's change): a list of bindings that
// scene files declare, each calling a named operation of a target component through the
// reflection list, plus listeners added from code. In a scene file:
//
//     "onClick": [{"target": "#gameController/GameController", "method": "OnNextCover"},
//                 {"target": "#ui/UIController", "method": "SetPause", "arg": true}]
//
// A binding without "arg" passes the event's own value (a slider's value, a toggle's state)
// to operations that take one; with "arg" it passes that fixed value. The method "SetActive"
// on any target that has no operation of that name shows or hides the target's object.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

namespace vk {

/// A fixed argument of a binding: nothing, a number, a bool, a string, or a reference to an
/// object or component ("#id" or "#id/Type" in a scene file).
class UiArg {
public:
    UiArg() = default;
    UiArg(Arg value) : value_(std::move(value)) {}
    UiArg(Object* target) : value_(Arg(target)), object_(target) {}
    bool empty() const { return value_.empty(); }
    /// The argument to pass; an object argument whose target is gone passes nothing.
    Arg ToArg() const;
    Ref<Object>& objectRef() { return object_; }
    const Ref<Object>& objectRef() const { return object_; }
    const Arg& value() const { return value_; }

private:
    Arg value_;
    Ref<Object> object_;  // kept apart from value_ so a destroyed target reads as gone
};

template <>
struct FieldTraits<UiArg> {
    static const char* Name() { return "argument"; }
    static bool Read(const Value& v, UiArg& out, LoadContext& ctx);
    static Value Write(const UiArg& a);
    static void Remap(UiArg& a, const RefRemap& m);
};

/// One binding of an event to a named operation.
struct UiBinding {
    Ref<Component> target;  ///< The component whose operation is called.
    std::string method;     ///< Its reflected operation name.
    UiArg arg;              ///< Fixed argument; empty passes the event's value.

    /// Calls the operation; false (with one "UI:" log line naming `owner` and `where`) when
    /// the target is gone, has no such operation, or the argument does not fit.
    bool Fire(const Arg& eventValue, const Component* owner, const std::string& where) const;
    /// Checks that the target exists and has the operation; logs and returns false if not.
    bool Validate(const Component* owner, const std::string& where) const;
};
VORNEK_RECORD(UiBinding, FIELD(target), FIELD(method), FIELD(arg))

namespace detail {
Arg ToEventArg();
Arg ToEventArg(float v);
Arg ToEventArg(bool v);
}  // namespace detail

/// An event with persistent (scene) bindings and runtime listeners. Fire calls the bindings
/// in order, then the listeners in the order added. Copying an event copies its bindings
/// only: listeners belong to the instance that added them (as Spawn expects).
template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : bindings(o.bindings) {}
    UiEvent& operator=(const UiEvent& o) {
        bindings = o.bindings;
        return *this;
    }

    std::vector<UiBinding> bindings;

    /// Adds a listener; returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.first == id) l.second = nullptr;
    }
    /// Removes the listeners added from code; scene bindings stay.
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.second = nullptr;
    }
    int listenerCount() const {
        int n = 0;
        for (auto& l : listeners_) n += l.second ? 1 : 0;
        return n;
    }

    /// `owner` and `name` only label log lines.
    void Fire(A... args, const Component* owner = nullptr, const char* name = "event") {
        // Index loops over copies of the lists' sizes: a binding or listener may add
        // listeners, which then wait for the next invoke.
        std::size_t nb = bindings.size();
        for (std::size_t i = 0; i < nb && i < bindings.size(); ++i)
            bindings[i].Fire(detail::ToEventArg(args...), owner, std::string(name) + "[" + std::to_string(i) + "]");
        std::size_t nl = listeners_.size();
        for (std::size_t i = 0; i < nl && i < listeners_.size(); ++i) {
            Listener fn = listeners_[i].second;  // copy: it may remove itself
            if (fn) fn(args...);
        }
        std::erase_if(listeners_, [](auto& l) { return !l.second; });
    }
    /// Logs every binding that cannot be called (used when the owner wakes).
    bool Validate(const Component* owner, const char* name) const {
        bool ok = true;
        for (std::size_t i = 0; i < bindings.size(); ++i)
            ok &= bindings[i].Validate(owner, std::string(name) + "[" + std::to_string(i) + "]");
        return ok;
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

/// Scene files give an event as its list of bindings.
template <class... A>
struct FieldTraits<UiEvent<A...>> {
    static const char* Name() { return "list of bindings"; }
    static bool Read(const Value& v, UiEvent<A...>& out, LoadContext& ctx) {
        return FieldTraits<std::vector<UiBinding>>::Read(v, out.bindings, ctx);
    }
    static Value Write(const UiEvent<A...>& e) { return FieldTraits<std::vector<UiBinding>>::Write(e.bindings); }
    static void Remap(UiEvent<A...>& e, const RefRemap& m) { FieldTraits<std::vector<UiBinding>>::Remap(e.bindings, m); }
};

/// "Scene/Parent/Child" of an object, for content messages.
std::string UiObjectPath(const Entity* go);

}  // namespace vk
