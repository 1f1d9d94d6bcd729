#pragma once
// Reflection: one list per component type of its designer-set fields and named operations.
// Scene loading, Spawn, CallLater/CallByName, UI bindings, animation events and the
// inspector all read it.
//
//     VORNEK_REFLECT(WavesManager,
//         FIELD(wavesPoints, NotEmpty()), FIELD(enemyTemplate), METHOD(ShowEnemyWave), METHOD(OnEnemyDead));
//
// A field may carry limits its values must keep (FieldLimits.h); the loader checks them.
//
// Enumerations and plain records get names the same way:
//     VORNEK_ENUM(GameType, FPS, TPS)                 // after the enum, in its namespace
//     VORNEK_ENUM_IN_CLASS(States, Idle, Falling)     // inside the class of a nested enum
//     VORNEK_RECORD(Cover, FIELD(point), FIELD(isLeft))   // in the struct's namespace
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Entity.h"
#include "platform/object/Math.h"
#include "platform/runtime/FieldLimits.h"
#include "platform/runtime/Value.h"

namespace vk {

class Entity;
class Transform;
class Object;

// ---- arguments of named operations ------------------------------------------------------

/// An argument for a named operation: none, a number, a bool, a string or an object.
class Arg {
public:
    enum class Kind { None, Int, Float, Bool, String, Object };
    Arg() = default;
    Arg(int v) : kind_(Kind::Int), num_(v) {}
    Arg(float v) : kind_(Kind::Float), num_(v) {}
    Arg(double v) : kind_(Kind::Float), num_(v) {}
    Arg(bool v) : kind_(Kind::Bool), num_(v ? 1 : 0) {}
    Arg(std::string v) : kind_(Kind::String), str_(std::move(v)) {}
    Arg(const char* v) : kind_(Kind::String), str_(v) {}
    Arg(Object* o) : kind_(Kind::Object), obj_(o) {}
    Kind kind() const { return kind_; }
    bool empty() const { return kind_ == Kind::None; }
    int asInt() const { return int(num_); }
    float asFloat() const { return float(num_); }
    bool asBool() const { return num_ != 0; }
    const std::string& asString() const { return str_; }
    Object* asObject() const { return obj_; }
    std::string describe() const;

private:
    Kind kind_ = Kind::None;
    double num_ = 0;
    std::string str_;
    Object* obj_ = nullptr;
};

// ---- reading context ----------------------------------------------------------------------

/// Maps objects of a template to their copies (Spawn) so inner references follow.
struct RefRemap {
    std::function<Object*(Object*)> map;  // returns the copy, or nullptr when outside the template
};

/// What a field reader needs while a scene or prefab loads: where it is (for messages) and
/// how to resolve "#id" references once every object exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// One content error, reported with the scene name and object path.
    virtual void Report(const std::string& message) = 0;
    /// Resolves later, when every object of the file exists. `id` is the text after '#'.
    virtual void DeferReference(const std::string& id, std::function<bool(Object* target, std::string& why)> assign) = 0;
    /// Loads a prefab template by asset path; nullptr (with a report) if it is missing.
    virtual Entity* LoadPrefab(const std::string& path) = 0;
    /// Current path for messages, e.g. "field wavesPoints[2]".
    std::string where;
};

// ---- field traits: how each C++ type reads, writes, copies and remaps ----------------------

template <class T, class = void> struct FieldTraits;  // specialised below and in other headers

// Enumerations with names.
struct EnumInfo {
    std::string typeName;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int v) const;
    bool ValueOf(const std::string& name, int& out) const;
};

// Plain records (nested structs of designer data).
struct FieldInfo;
struct RecordInfo {
    std::string typeName;
    std::vector<FieldInfo> fields;
};

namespace detail {
template <class T> using EnumInfoOf = decltype(VkEnumInfo(static_cast<T*>(nullptr)));
template <class T> using RecordInfoOf = decltype(VkRecordInfo(static_cast<T*>(nullptr)));
template <class T, class = void> struct HasEnumInfo : std::false_type {};
template <class T> struct HasEnumInfo<T, std::void_t<EnumInfoOf<T>>> : std::true_type {};
template <class T, class = void> struct HasRecordInfo : std::false_type {};
template <class T> struct HasRecordInfo<T, std::void_t<RecordInfoOf<T>>> : std::true_type {};
EnumInfo ParseEnumNames(const char* typeName, const char* names, const int* values, std::size_t n);
}  // namespace detail

/// A designer-set field of a component or record, type-erased over its owner. For a
/// component type the owner pointer is the Component* (as void*); for a record, the record.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(void* owner, const Value&, LoadContext&)> read;
    std::function<Value(const void* owner)> write;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* owner, const RefRemap&)> remap;
    /// Checks the field's limits on a loaded owner: "" when they hold, else what is wrong and
    /// what to do. A bad value goes back to the class's own value when that one keeps the
    /// limits (the message says so). Null for a field without limits.
    std::function<std::string(void* owner)> enforceLimits;
};

/// A named operation: called with zero or one argument.
struct MethodInfo {
    std::string name;
    int arity = 0;                 // 0 or 1
    std::string argType;           // for messages ("int", "float", "bool", "string", "enum X", "object")
    bool isRoutine = false;        // returns a Routine (StartRoutine by name)
    std::function<bool(Component*, const Arg&, std::string& why)> call;
    std::function<Routine(Component*, const Arg&)> start;
};

struct TypeInfo {
    std::string name;              // the class name as scene files write it
    std::type_index type = typeid(void);
    std::uint32_t hookMask = 0;
    bool isTransform = false;
    std::function<Component*(Entity*)> create;  // nullptr for abstract types
    std::type_index baseType = typeid(void);  // reflected base type, or void
    std::vector<FieldInfo> fields;   // own fields only; see AllFields
    std::vector<MethodInfo> methods; // own operations only; see FindMethod
    std::function<bool(const Component*)> isInstance;

    /// The reflected base type, or nullptr.
    const TypeInfo* Base() const;
    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    /// Fields of the base types first, then own.
    std::vector<const FieldInfo*> AllFields() const;
    std::vector<const MethodInfo*> AllMethods() const;
    bool IsA(const TypeInfo& other) const;
};

namespace Reflection {
const TypeInfo* Find(const std::string& name);
const TypeInfo* Find(const std::type_info& t);
std::vector<const TypeInfo*> All();
void Register(TypeInfo info);
/// Calls a named operation on one component; false (with `why`) if it has none or the argument does not fit.
bool Call(Component* c, const std::string& method, const Arg& arg, std::string* why = nullptr);
/// Copies every reflected field from `src` to `dst` (same type).
void CopyFields(Component* dst, const Component* src);
void RemapRefs(Component* c, const RefRemap& remap);
}  // namespace Reflection

template <class T>
const TypeInfo* TypeOf() { return Reflection::Find(typeid(T)); }

// ---- builders used by the macros -----------------------------------------------------------

/// A field of `Owner` (the reflected type; the member may be declared in a base of it).
/// The erased functions take a pointer to the Owner object itself.
namespace detail {
/// One instance of `T` as its constructor makes it, kept for the program's life (never
/// destroyed: it belongs to no world), made the first time a limit needs a default.
template <class T>
const T& DefaultInstance() {
    static const T* instance = new T();
    return *instance;
}
/// Short text of a value for a message.
inline std::string ValueText(const Value& v) {
    std::string json = v.ToJson();
    return json.size() <= 60 ? json : v.describe();
}
}  // namespace detail

template <class Owner, class M, class F, class... Limits>
FieldInfo MakeField(const char* name, F M::*member, Limits... limits) {
    static_assert(std::is_base_of_v<M, Owner>);
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::Name();
    f.read = [member](void* o, const Value& v, LoadContext& ctx) { return FieldTraits<F>::Read(v, static_cast<Owner*>(o)->*member, ctx); };
    f.write = [member](const void* o) { return FieldTraits<F>::Write(static_cast<const Owner*>(o)->*member); };
    f.copy = [member](void* d, const void* s) { static_cast<Owner*>(d)->*member = static_cast<const Owner*>(s)->*member; };
    f.remap = [member](void* o, const RefRemap& r) { FieldTraits<F>::Remap(static_cast<Owner*>(o)->*member, r); };
    if constexpr (sizeof...(Limits) > 0) {
        f.enforceLimits = [member, limits...](void* o) -> std::string {
            Owner& owner = *static_cast<Owner*>(o);
            auto holds = [&] { return (limits.Holds(owner, owner.*member) && ...); };
            if (holds()) return {};
            std::string expected, fix;
            auto describe = [&](const auto& limit) {
                if (!expected.empty() || limit.Holds(owner, owner.*member)) return;
                expected = limit.Expected(owner, owner.*member);
                fix = limit.Fix();
            };
            (describe(limits), ...);
            std::string message = "got " + detail::ValueText(FieldTraits<F>::Write(owner.*member)) + ", expected " + expected + "; " + fix;
            if constexpr (std::is_default_constructible_v<Owner> && !std::is_abstract_v<Owner> && std::is_copy_assignable_v<F>) {
                F bad = owner.*member;
                owner.*member = detail::DefaultInstance<Owner>().*member;
                if (holds()) return message + " (play uses " + detail::ValueText(FieldTraits<F>::Write(owner.*member)) + ")";
                owner.*member = std::move(bad);
            }
            return message;
        };
    }
    return f;
}

namespace detail {
template <class A> bool ArgTo(const Arg& a, A& out, std::string& why);
template <class A> std::string ArgTypeName();
}

template <class Owner, class R, class... A>
MethodInfo MakeMethod(const char* name, R (Owner::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "named operations take zero or one argument");
    MethodInfo m;
    m.name = name;
    m.arity = int(sizeof...(A));
    m.isRoutine = std::is_same_v<R, Routine>;
    if constexpr (sizeof...(A) == 0) {
        m.call = [fn](Component* c, const Arg&, std::string&) { (static_cast<Owner*>(c)->*fn)(); return true; };
        if constexpr (std::is_same_v<R, Routine>)
            m.start = [fn](Component* c, const Arg&) { return (static_cast<Owner*>(c)->*fn)(); };
    } else {
        using A0 = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        m.argType = detail::ArgTypeName<A0>();
        m.call = [fn](Component* c, const Arg& a, std::string& why) {
            A0 v{};
            if (!detail::ArgTo(a, v, why)) return false;
            (static_cast<Owner*>(c)->*fn)(v);
            return true;
        };
        if constexpr (std::is_same_v<R, Routine>)
            m.start = [fn](Component* c, const Arg& a) { A0 v{}; std::string why; detail::ArgTo(a, v, why); return (static_cast<Owner*>(c)->*fn)(v); };
    }
    return m;
}

/// Marker for the base type of a reflected type.
template <class B> struct BaseTag {};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    void Add() {}
    template <class First, class... Rest>
    void Add(First&& first, Rest&&... rest) { AddOne(std::forward<First>(first)); Add(std::forward<Rest>(rest)...); }

private:
    // Component fields are called with a Component* (as void*); turn it into the T* the
    // field functions expect, which matters once T has more than one base.
    static void* ToOwner(void* c) { return static_cast<T*>(static_cast<Component*>(c)); }
    static const void* ToOwner(const void* c) { return static_cast<const T*>(static_cast<const Component*>(c)); }
    void AddOne(FieldInfo f) {
        FieldInfo w = f;
        w.read = [r = f.read](void* o, const Value& v, LoadContext& ctx) { return r(ToOwner(o), v, ctx); };
        w.write = [r = f.write](const void* o) { return r(ToOwner(o)); };
        w.copy = [r = f.copy](void* d, const void* s) { r(ToOwner(d), ToOwner(s)); };
        w.remap = [r = f.remap](void* o, const RefRemap& m) { r(ToOwner(o), m); };
        if (f.enforceLimits) w.enforceLimits = [r = f.enforceLimits](void* o) { return r(ToOwner(o)); };
        info_.fields.push_back(std::move(w));
    }
    void AddOne(MethodInfo m) { info_.methods.push_back(std::move(m)); }
    template <class B> void AddOne(BaseTag<B>) { baseType_ = &typeid(B); }
    TypeInfo& info_;

public:
    const std::type_info* baseType_ = nullptr;
};

std::string ShortTypeName(const char* qualified);

template <class T, class Fill>
bool RegisterType(const char* qualifiedName, Fill fill) {
    TypeInfo info;
    info.name = ShortTypeName(qualifiedName);
    info.type = typeid(T);
    info.hookMask = HookMaskOf<T>();
    info.isTransform = std::is_base_of_v<Transform, T>;
    info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    TypeBuilder<T> b(info);
    fill(b);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if constexpr (std::is_base_of_v<Transform, T>)
            info.create = [](Entity* go) -> Component* { return go->template UseTransform<T>(); };
        else
            info.create = [](Entity* go) -> Component* { return go->template AddComponent<T>(); };
    }
    if (b.baseType_) info.baseType = *b.baseType_;
    Reflection::Register(std::move(info));
    return true;
}

#define VK_CAT2(a, b) a##b
#define VK_CAT(a, b) VK_CAT2(a, b)
#define FIELD(member, ...) ::vk::MakeField<Self>(#member, &Self::member __VA_OPT__(, ) __VA_ARGS__)
#define METHOD(member) ::vk::MakeMethod(#member, &Self::member)
#define BASE(type) ::vk::BaseTag<type>{}

#define VORNEK_REFLECT(Type, ...)                                                                  \
    static const bool VK_CAT(vkReflected_, __LINE__) =                                             \
        ::vk::RegisterType<Type>(#Type, [](::vk::TypeBuilder<Type>& b) {                           \
            using Self = Type;                                                                     \
            using namespace ::vk::limits;                                                          \
            (void)sizeof(Self);                                                                    \
            b.Add(__VA_ARGS__);                                                                    \
        })

#define VK_ENUM_BODY(Type, ...)                                                                    \
    static const ::vk::EnumInfo info = [] {                                                        \
        using enum Type;                                                                           \
        const int vals[] = {__VA_OPT__(FOR_EACH_INT(__VA_ARGS__))};                               \
        return ::vk::detail::ParseEnumNames(#Type, #__VA_ARGS__, vals, sizeof(vals) / sizeof(int)); \
    }();                                                                                           \
    return info;

// Expands "A, B, C" to "int(A), int(B), int(C)".
#define VK_PARENS ()
#define VK_EXPAND(...) VK_EXPAND4(VK_EXPAND4(VK_EXPAND4(VK_EXPAND4(__VA_ARGS__))))
#define VK_EXPAND4(...) VK_EXPAND3(VK_EXPAND3(VK_EXPAND3(VK_EXPAND3(__VA_ARGS__))))
#define VK_EXPAND3(...) VK_EXPAND2(VK_EXPAND2(VK_EXPAND2(VK_EXPAND2(__VA_ARGS__))))
#define VK_EXPAND2(...) __VA_ARGS__
#define FOR_EACH_INT(...) __VA_OPT__(VK_EXPAND(VK_FOR_EACH_HELPER(__VA_ARGS__)))
#define VK_FOR_EACH_HELPER(a1, ...) int(a1) __VA_OPT__(, VK_FOR_EACH_AGAIN VK_PARENS(__VA_ARGS__))
#define VK_FOR_EACH_AGAIN() VK_FOR_EACH_HELPER

#define VORNEK_ENUM(Type, ...) \
    inline const ::vk::EnumInfo& VkEnumInfo(Type*) { VK_ENUM_BODY(Type, __VA_ARGS__) }
#define VORNEK_ENUM_IN_CLASS(Type, ...) \
    friend const ::vk::EnumInfo& VkEnumInfo(Type*) { VK_ENUM_BODY(Type, __VA_ARGS__) }

#define VORNEK_RECORD(Type, ...)                                                                   \
    inline const ::vk::RecordInfo& VkRecordInfo(Type*) {                                           \
        static const ::vk::RecordInfo info = [] {                                                  \
            using Self = Type;                                                                     \
            using namespace ::vk::limits;                                                          \
            return ::vk::RecordInfo{#Type, {__VA_ARGS__}};                                         \
        }();                                                                                       \
        return info;                                                                               \
    }
#define VORNEK_RECORD_IN_CLASS(Type, ...)                                                          \
    friend const ::vk::RecordInfo& VkRecordInfo(Type*) {                                           \
        static const ::vk::RecordInfo info = [] {                                                  \
            using Self = Type;                                                                     \
            using namespace ::vk::limits;                                                          \
            return ::vk::RecordInfo{#Type, {__VA_ARGS__}};                                         \
        }();                                                                                       \
        return info;                                                                               \
    }

}  // namespace vk

#include "platform/runtime/FieldTraits.h"
