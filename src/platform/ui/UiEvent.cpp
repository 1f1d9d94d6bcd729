// Bindings of UI events to named operations: reading them from scene files and calling them.
#include "platform/ui/UiEvent.h"

#include <cmath>

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"

namespace vk {

// UiEvent::Fire expands its values into one of these overloads, so the event's signature picks the
// conversion at compile time. An event without values yields the empty Arg, and a new kind of
// event value needs an overload here.
Arg detail::ToEventArg() { return Arg(); }
Arg detail::ToEventArg(float v) { return Arg(v); }
Arg detail::ToEventArg(bool v) { return Arg(v); }

// Walks from the object up to its root and puts each name in front, so a button two levels down
// reads "Menu: Canvas/Panel/Button" in a scene named Menu. The scene prefix is left out when there
// is no scene or its name is empty.
std::string UiObjectPath(const Entity* go) {
    if (!go) return "(no object)";
    std::string path;
    for (const Transform* t = go->transform(); t; t = t->parent())
        path = t->entity()->name + (path.empty() ? "" : "/" + path);
    if (go->scene() && !go->scene()->name().empty()) path = go->scene()->name() + ": " + path;
    return path;
}

// For an object argument the pointer inside value_ may be stale, so only its kind is used and the
// pointer comes from object_. A target that is gone gives an empty Arg here, while empty() still
// looks at value_; Fire therefore passes nothing rather than falling back to the event's value.
Arg UiArg::ToArg() const {
    if (value_.kind() == Arg::Kind::Object) return object_ ? Arg(object_.get()) : Arg();
    return value_;
}

bool FieldTraits<UiArg>::Read(const Value& v, UiArg& out, LoadContext& ctx) {
    out = UiArg();
    switch (v.kind()) {
        case Value::Kind::Null: return true;
        case Value::Kind::Bool: out = UiArg(Arg(v.asBool())); return true;
        case Value::Kind::Number: {
            double d = v.asNumber();
            // 3 becomes an int, while 2.5 and 3000000000 stay doubles. The range test must come
            // before the cast, because converting a double outside int's range is undefined.
            bool whole = std::floor(d) == d && std::fabs(d) < 2147483647.0;
            out = whole ? UiArg(Arg(int(d))) : UiArg(Arg(d));
            return true;
        }
        case Value::Kind::String: {
            std::string id, typeName;
            if (!detail::SplitReference(v.asString(), id, typeName)) {
                out = UiArg(Arg(v.asString()));
                return true;
            }
            // An object argument: the object itself, or its component when a type is named.
            out = UiArg(static_cast<Object*>(nullptr));
            // The callback writes through this pointer later, so `out` has to stay at the same
            // address until the deferred references are resolved.
            UiArg* slot = &out;
            ctx.DeferReference(id, [slot, typeName](Object* target, std::string& why) {
                Object* o = typeName.empty() ? target : detail::ResolveAs(target, typeid(Component), typeName, why);
                if (!o) return false;
                *slot = UiArg(o);
                return true;
            });
            return true;
        }
        default: break;
    }
    // Other kinds of value end up here; `out` was already reset, so a failed read leaves an empty
    // argument.
    detail::ReportBad(ctx, v, "a number, bool, string or \"#id\" reference");
    return false;
}

Value FieldTraits<UiArg>::Write(const UiArg& a) {
    const Arg& v = a.value();
    switch (v.kind()) {
        case Arg::Kind::None: return Value();
        case Arg::Kind::Int: return Value(v.asInt());
        // Read decides int or float by the number alone, so a float of 2.0 written here is read
        // back as the int 2.
        case Arg::Kind::Float: return Value(double(v.asFloat()));
        case Arg::Kind::Bool: return Value(v.asBool());
        case Arg::Kind::String: return Value(v.asString());
        case Arg::Kind::Object: return detail::WriteObjectRef(a.objectRef().get());
    }
    return Value();
}

// Changes the argument only when the map knows a copy of its target; otherwise it keeps pointing
// at the original. Assigning a whole UiArg keeps value_ and object_ on the same object.
void FieldTraits<UiArg>::Remap(UiArg& a, const RefRemap& m) {
    if (Object* p = a.objectRef().get())
        if (Object* copy = m.map(p)) a = UiArg(copy);
}

namespace {

// A component's own reflected SetActive wins over the built-in one. A component without type
// information gets the built-in one too.
bool IsEntitySetActive(const Component* c, const std::string& method) {
    return method == "SetActive" && !(c->typeInfo() && c->typeInfo()->FindMethod(method));
}

void Report(const Component* owner, const std::string& where, const std::string& what) {
    Log::Error("UI: " + UiObjectPath(owner ? owner->entity() : nullptr) + ": " + where + ": " + what);
}

}  // namespace

bool UiBinding::Fire(const Arg& eventValue, const Component* owner, const std::string& where) const {
    Component* c = target.get();
    if (!c) {
        Report(owner, where, "the target of " + (method.empty() ? std::string("the binding") : method) +
                                 " is gone or was never set; bind it to a component (\"#id/Type\")");
        return false;
    }
    Arg a = arg.empty() ? eventValue : arg.ToArg();
    if (IsEntitySetActive(c, method)) {
        // Int is accepted because Read turns "arg": 1 into an int. A slider's float, passed on
        // when the binding has no argument of its own, is refused.
        if (a.kind() != Arg::Kind::Bool && a.kind() != Arg::Kind::Int) {
            Report(owner, where, "SetActive needs \"arg\": true or false");
            return false;
        }
        c->entity()->SetActive(a.asBool());
        return true;
    }
    std::string why;
    if (!Reflection::Call(c, method, a, &why)) {
        Report(owner, where, why);
        return false;
    }
    return true;
}

// Looks only at the target and the operation's name. An argument of the wrong kind passes here and
// is reported by Fire, which also applies to the built-in SetActive.
bool UiBinding::Validate(const Component* owner, const std::string& where) const {
    Component* c = target.get();
    if (!c) {
        Report(owner, where, "binding to " + (method.empty() ? std::string("(no method)") : method) +
                                 " has no target; set \"target\" to \"#id/Type\"");
        return false;
    }
    if (IsEntitySetActive(c, method)) return true;
    const TypeInfo* t = c->typeInfo();
    if (!t || !t->FindMethod(method)) {
        Report(owner, where, c->typeName() + " on " + UiObjectPath(c->entity()) + " has no operation \"" + method +
                                 "\"; check the name against its reflection list");
        return false;
    }
    return true;
}

}  // namespace vk
