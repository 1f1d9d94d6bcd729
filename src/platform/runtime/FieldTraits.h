/*
 * Maps a C++ field type to the code that loads and saves it. The compiler picks a FieldTraits
 * specialisation by type, and lists and records call the traits of their parts, so nested data is
 * handled recursively while ctx.where grows into a path for messages. Read returns false when a
 * value does not fit, Write produces a Value again, and Remap matters only for references and what
 * contains them. A reference is filled in later through a stored address, so its field must not
 * move before then. ArgTo does a similar conversion for arguments of named operations.
 */
#pragma once
#include <cmath>
#include <limits>
// How each field type is read from a scene value, written back, copied and remapped.
// Included by Reflection.h; a module that adds a field type (an asset, say) specialises
// FieldTraits in its own header.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/Layers.h"

namespace vk {

namespace detail {
bool ReadNumber(const Value& v, double& out, LoadContext& ctx, const char* want);
void ReportBad(LoadContext& ctx, const Value& v, const std::string& want);
/// Parses "#id" or "#id/Type"; false when the string is not a reference.
bool SplitReference(const std::string& s, std::string& id, std::string& typeName);
/// Resolves a reference of `want` (Entity, Transform or a component type) from a target object.
Object* ResolveAs(Object* target, const std::type_info& want, const std::string& typeName, std::string& why);
const char* NameOfObjectType(const std::type_info& t);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static const char* Name() { return "bool"; }
    static bool Read(const Value& v, bool& out, LoadContext& ctx) {
        if (v.isBool()) { out = v.asBool(); return true; }
        // Only 0 and 1 pass as numbers; 2 or 0.5 is refused instead of counting as true.
        if (v.isNumber() && (v.asNumber() == 0 || v.asNumber() == 1)) { out = v.asNumber() != 0; return true; }
        detail::ReportBad(ctx, v, "true or false");
        return false;
    }
    static Value Write(bool b) { return Value(b); }
    static void Remap(bool&, const RefRemap&) {}
};

// Integers and floating-point numbers; bool is arithmetic too but has its own reader above.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Name() { return std::is_integral_v<T> ? "int" : "float"; }
    static bool Read(const Value& v, T& out, LoadContext& ctx) {
        double d;
        if (!detail::ReadNumber(v, d, ctx, Name())) return false;
        // Out of the type's range a conversion is undefined: refused, the field keeps its value.
        if constexpr (std::is_integral_v<T>) {
            constexpr double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
            // The range test is a negation so that NaN, which fails both comparisons, is refused
            // as well. For an int field 3 passes, while 2.5 differs from its floor 2 and is
            // reported.
            if (!(d >= lo && d <= hi) || d != std::floor(d)) {
                detail::ReportBad(ctx, v, "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                              std::to_string(std::numeric_limits<T>::max()));
                return false;
            }
        } else {
            // A double can be finite and still too large here: 1e39 exceeds the largest float,
            // about 3.4e38.
            if (!std::isfinite(static_cast<T>(d))) { detail::ReportBad(ctx, v, "a number within float range"); return false; }
        }
        out = static_cast<T>(d);
        return true;
    }
    static Value Write(T n) { return Value(double(n)); }
    static void Remap(T&, const RefRemap&) {}
};

template <>
struct FieldTraits<std::string> {
    static const char* Name() { return "string"; }
    static bool Read(const Value& v, std::string& out, LoadContext& ctx) {
        // Numbers are not turned into text, so 5 without quotes is an error.
        if (!v.isString()) { detail::ReportBad(ctx, v, "a string"); return false; }
        out = v.asString();
        return true;
    }
    static Value Write(const std::string& s) { return Value(s); }
    static void Remap(std::string&, const RefRemap&) {}
};

// Fixed-size float vectors read from [x, y, (z, (w))] lists.
namespace detail {
// Callers pass a local array of maxCount floats, preset where coordinates may be left out, and
// copy it to the field only on success.
bool ReadFloats(const Value& v, float* out, int minCount, int maxCount, LoadContext& ctx, const char* want);
}
template <>
struct FieldTraits<Vec2> {
    static const char* Name() { return "Vec2"; }
    // Exactly two numbers are taken; a third is an error and is not ignored.
    static bool Read(const Value& v, Vec2& o, LoadContext& ctx) { float f[2]; if (!detail::ReadFloats(v, f, 2, 2, ctx, "[x, y]")) return false; o = {f[0], f[1]}; return true; }
    static Value Write(Vec2 o) { return Value::Array({o.x, o.y}); }
    static void Remap(Vec2&, const RefRemap&) {}
};
template <>
struct FieldTraits<Vec3> {
    static const char* Name() { return "Vec3"; }
    static bool Read(const Value& v, Vec3& o, LoadContext& ctx) {
        // Two coordinates are enough: [3, 4] keeps the preset z and gives (3, 4, 0).
        float f[3] = {0, 0, 0};
        if (!detail::ReadFloats(v, f, 2, 3, ctx, "[x, y, z]")) return false;
        o = {f[0], f[1], f[2]};
        return true;
    }
    static Value Write(Vec3 o) { return Value::Array({o.x, o.y, o.z}); }
    static void Remap(Vec3&, const RefRemap&) {}
};
/// Rotations are written as Euler angles in degrees [x, y, z], or as a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> {
    static const char* Name() { return "Quat"; }
    static bool Read(const Value& v, Quat& o, LoadContext& ctx) {
        float f[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(v, f, 3, 4, ctx, "Euler angles [x, y, z]")) return false;
        // The number of items decides the meaning: three are angles, four a quaternion. The
        // quaternion is normalised because typed or rounded numbers rarely have length 1, which a
        // rotation needs.
        o = v.items().size() == 4 ? Quat{f[0], f[1], f[2], f[3]}.normalized() : Quat::Euler(f[0], f[1], f[2]);
        return true;
    }
    // The result is three angles even if the field was read as a quaternion: [0, 0, 0, 1] is saved
    // as [0, 0, 0].
    static Value Write(Quat q) { Vec3 e = q.EulerDegrees(); return Value::Array({e.x, e.y, e.z}); }
    static void Remap(Quat&, const RefRemap&) {}
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static const char* Name() { return "Color"; }
    static bool Read(const Value& v, Color& o, LoadContext& ctx);
    // Four numbers are written, also for a colour that was read as hex text.
    static Value Write(Color c) { return Value::Array({c.r, c.g, c.b, c.a}); }
    static void Remap(Color&, const RefRemap&) {}
};

/// Layer masks are a number (bit i = layer i), "Everything", "Nothing", or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
    static const char* Name() { return "LayerMask"; }
    static bool Read(const Value& v, LayerMask& o, LoadContext& ctx);
    // A double holds every 32-bit mask exactly, so the number reads back to the same bits.
    static Value Write(LayerMask m) { return Value(double(m.value)); }
    static void Remap(LayerMask&, const RefRemap&) {}
};

// Enumerations by value name (numbers are accepted too).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E> && detail::HasEnumInfo<E>::value>> {
    // The null pointer only carries the type, so that overload resolution finds the VkEnumInfo
    // belonging to E.
    static const EnumInfo& Info() { return VkEnumInfo(static_cast<E*>(nullptr)); }
    static const char* Name() { return Info().typeName.c_str(); }
    static bool Read(const Value& v, E& out, LoadContext& ctx) {
        int n;
        // A name is tried first, then a number, which must belong to a listed value. The list of
        // names is built only once both have failed.
        if (v.isString() && Info().ValueOf(v.asString(), n)) { out = static_cast<E>(n); return true; }
        if (v.isNumber() && Info().NameOf(int(v.asNumber()))) { out = static_cast<E>(int(v.asNumber())); return true; }
        std::string names;
        for (auto& [name, val] : Info().values) names += (names.empty() ? "" : ", ") + name;
        detail::ReportBad(ctx, v, "one of " + Info().typeName + " (" + names + ")");
        return false;
    }
    // A value without a name is written as its number.
    static Value Write(E e) { const char* n = Info().NameOf(int(e)); return n ? Value(n) : Value(int(e)); }
    static void Remap(E&, const RefRemap&) {}
};

// Records: objects with the record's fields.
namespace detail {
bool ReadRecord(const RecordInfo& info, void* owner, const Value& v, LoadContext& ctx);
Value WriteRecord(const RecordInfo& info, const void* owner);
void RemapRecord(const RecordInfo& info, void* owner, const RefRemap& r);
}  // namespace detail
// The work is done by untyped functions that receive the record as void*, so Info() must describe
// exactly R: its field entries read and write through that pointer.
template <class R>
struct FieldTraits<R, std::enable_if_t<detail::HasRecordInfo<R>::value>> {
    static const RecordInfo& Info() { return VkRecordInfo(static_cast<R*>(nullptr)); }
    static const char* Name() { return Info().typeName.c_str(); }
    static bool Read(const Value& v, R& out, LoadContext& ctx) { return detail::ReadRecord(Info(), &out, v, ctx); }
    static Value Write(const R& r) { return detail::WriteRecord(Info(), &r); }
    static void Remap(R& r, const RefRemap& m) { detail::RemapRecord(Info(), &r, m); }
};

// Lists.
template <class T>
struct FieldTraits<std::vector<T>> {
    // Kept static because the returned pointer must outlive the call. Names nest, so a vector of
    // int vectors is a "list of list of int".
    static const char* Name() { static const std::string n = std::string("list of ") + FieldTraits<T>::Name(); return n.c_str(); }
    static bool Read(const Value& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.isArray()) { detail::ReportBad(ctx, v, "a list"); return false; }
        // Clearing first makes resize create every entry anew, so no old entry shows through where
        // the new data leaves a field out.
        out.clear();
        // The full size is set before any entry is read: a reference entry hands the address of
        // its slot to DeferReference, and growing the vector afterwards could move the slots and
        // leave that address dangling.
        out.resize(v.items().size());
        std::string where = ctx.where;
        bool ok = true;
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            ctx.where = where + "[" + std::to_string(i) + "]";
            // A bad entry neither stops the loop nor is removed, so later ones keep their index
            // and are checked too. A bad third entry of a list at "waves" is reported under
            // "waves[2]".
            ok &= FieldTraits<T>::Read(v.items()[i], out[i], ctx);
        }
        ctx.where = where;
        return ok;
    }
    static Value Write(const std::vector<T>& l) {
        std::vector<Value> items;
        for (auto& e : l) items.push_back(FieldTraits<T>::Write(e));
        return Value::Array(std::move(items));
    }
    static void Remap(std::vector<T>& l, const RefRemap& r) { for (auto& e : l) FieldTraits<T>::Remap(e, r); }
};
// std::vector<bool> has proxy elements; designer data uses it rarely, but keep it working.
template <>
struct FieldTraits<std::vector<bool>> {
    static const char* Name() { return "list of bool"; }
    static bool Read(const Value& v, std::vector<bool>& out, LoadContext& ctx) {
        if (!v.isArray()) { detail::ReportBad(ctx, v, "a list"); return false; }
        out.clear();
        // An element of this vector cannot bind to bool&, so each is read into a local and
        // appended. The first bad entry ends the read, with the earlier ones already in the list.
        for (auto& e : v.items()) { bool b = false; if (!FieldTraits<bool>::Read(e, b, ctx)) return false; out.push_back(b); }
        return true;
    }
    static Value Write(const std::vector<bool>& l) { std::vector<Value> i; for (bool b : l) i.push_back(Value(b)); return Value::Array(i); }
    static void Remap(std::vector<bool>&, const RefRemap&) {}
};

// References to objects and components: "#id" (an object of the same file), "#id/Type" (its
// component), or null. A Ref<Entity> also takes a prefab asset path ("prefabs/soldier").
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static const char* Name() { return detail::NameOfObjectType(typeid(T)); }
    static bool Read(const Value& v, Ref<T>& out, LoadContext& ctx) {
        // Emptied first, so null or a failure below leaves no old target behind.
        out.reset();
        if (v.isNull()) return true;
        std::string id, typeName;
        if (v.isString() && detail::SplitReference(v.asString(), id, typeName)) {
            // The callback writes through this raw address after Read has returned, so the field's
            // owner must stay alive and in place until it has run.
            Ref<T>* slot = &out;
            // Read answers true here although the target is not yet checked; a missing component
            // or a wrong type comes out later through `why`, and the reference then stays empty.
            ctx.DeferReference(id, [slot, typeName](Object* target, std::string& why) {
                Object* o = detail::ResolveAs(target, typeid(T), typeName, why);
                if (!o) return false;
                *slot = Ref<T>(static_cast<T*>(o));
                return true;
            });
            return true;
        }
        // Only an entity reference has this second reading of a string: text that is not in "#id"
        // form goes to LoadPrefab, and an empty result counts as failure.
        if constexpr (std::is_same_v<T, Entity>) {
            if (v.isString()) {
                out = ctx.LoadPrefab(v.asString());
                return bool(out);
            }
        }
        detail::ReportBad(ctx, v, std::string("a reference \"#id\" to a ") + Name() + (std::is_same_v<T, Entity> ? " or a prefab path" : ""));
        return false;
    }
    // Defined after the class because its body needs detail::WriteObjectRef to be declared first.
    static Value Write(const Ref<T>& r);
    static void Remap(Ref<T>& r, const RefRemap& m) {
        // An empty reference stays empty, and one for which the map returns null keeps its target.
        // The cast relies on the map returning an object of the same type.
        if (T* p = r.get()) {
            if (Object* c = m.map(p)) r = Ref<T>(static_cast<T*>(c));
        }
    }
};
namespace detail { Value WriteObjectRef(const Object* o); }
template <class T>
Value FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>>::Write(const Ref<T>& r) { return detail::WriteObjectRef(r.get()); }

// Argument conversion for named operations.
namespace detail {
// The branch is chosen at compile time by A. An argument of a fitting kind is converted and
// returned at once; otherwise control reaches the message at the end with `out` untouched. The
// bool branch precedes the integral one because bool is an integral type too.
template <class A>
bool ArgTo(const Arg& a, A& out, std::string& why) {
    if constexpr (std::is_same_v<A, bool>) {
        if (a.kind() == Arg::Kind::Bool || a.kind() == Arg::Kind::Int) { out = a.asBool(); return true; }
    } else if constexpr (std::is_integral_v<A>) {
        // A float fits an integer only when it is whole: 3.0 becomes 3, while 3.5 equals no int
        // and is refused.
        if (a.kind() == Arg::Kind::Int || a.kind() == Arg::Kind::Bool || (a.kind() == Arg::Kind::Float && a.asFloat() == float(a.asInt()))) { out = A(a.asInt()); return true; }
    } else if constexpr (std::is_floating_point_v<A>) {
        if (a.kind() == Arg::Kind::Int || a.kind() == Arg::Kind::Float) { out = A(a.asFloat()); return true; }
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (a.kind() == Arg::Kind::String) { out = a.asString(); return true; }
    } else if constexpr (std::is_enum_v<A> && HasEnumInfo<A>::value) {
        int n;
        const EnumInfo& info = VkEnumInfo(static_cast<A*>(nullptr));
        // With a value list, both text and numbers must be found in it; an enum without one takes
        // any int in the next branch.
        if (a.kind() == Arg::Kind::String && info.ValueOf(a.asString(), n)) { out = A(n); return true; }
        if (a.kind() == Arg::Kind::Int && info.NameOf(a.asInt())) { out = A(a.asInt()); return true; }
    } else if constexpr (std::is_enum_v<A>) {
        if (a.kind() == Arg::Kind::Int) { out = A(a.asInt()); return true; }
    } else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Object, std::remove_pointer_t<A>>) {
        // None is accepted for a pointer, and an object of another class converts to null because
        // dynamic_cast fails, so an operation taking a pointer must expect null.
        if (a.kind() == Arg::Kind::Object || a.kind() == Arg::Kind::None) { out = dynamic_cast<A>(a.asObject()); return true; }
    } else {
        // The condition depends on A, so it fires only when this branch is instantiated.
        static_assert(sizeof(A) == 0, "unsupported argument type for a named operation");
    }
    why = "argument " + a.describe() + " does not fit " + ArgTypeName<A>();
    return false;
}
template <class A>
std::string ArgTypeName() {
    if constexpr (std::is_same_v<A, bool>) return "bool";
    else if constexpr (std::is_integral_v<A>) return "int";
    else if constexpr (std::is_floating_point_v<A>) return "float";
    else if constexpr (std::is_same_v<A, std::string>) return "string";
    else if constexpr (std::is_enum_v<A>) return "enum";
    else return "object";
}
}  // namespace detail

}  // namespace vk
