#pragma once
// Limits on designer values, declared beside the field in its reflection list:
//
//     FIELD(fontSize, Above(0)), FIELD(size, Above(0)), FIELD(wavesPoints, NotEmpty()),
//     FIELD(mass, UNLESS(kinematic, Above(0))), FIELD(minValue, NOT_ABOVE(maxValue))
//
// The loader checks them once a component's (or record's) fields are read — from a scene, a
// prefab or an override — so a limit may read the owner's other fields. A value outside its
// limit is a content error naming the field, the value, what was expected and what to do;
// play then uses the class's own value for the field when that one keeps every limit.
// Included by Reflection.h.
#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

#include "platform/object/Math.h"

namespace vk {

namespace detail {
inline std::string NumberText(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}
/// `test` holds for the number, or for every coordinate of a vector.
template <class F, class Test>
bool EachCoordinate(const F& v, Test test) {
    if constexpr (std::is_arithmetic_v<F>) return test(double(v));
    else if constexpr (std::is_same_v<F, Vec2>) return test(v.x) && test(v.y);
    else if constexpr (std::is_same_v<F, Vec3>) return test(v.x) && test(v.y) && test(v.z);
    else static_assert(sizeof(F) == 0, "this limit applies to numbers and vectors");
}
template <class F> constexpr bool kIsVector = std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3>;
}  // namespace detail

// The reflection macros see these names unqualified.
namespace limits {

/// The value (every coordinate of a vector) is above `bound`: sizes, masses, font sizes, speeds.
struct Above {
    double bound;
    template <class O, class F> bool Holds(const O&, const F& v) const {
        return detail::EachCoordinate(v, [this](double x) { return x > bound; });
    }
    template <class O, class F> std::string Expected(const O&, const F&) const {
        return std::string(detail::kIsVector<F> ? "every coordinate above " : "a value above ") + detail::NumberText(bound);
    }
    std::string Fix() const { return "set it above " + detail::NumberText(bound); }
};

/// The value (every coordinate of a vector) is `bound` or more: a flat size may be 0.
struct AtLeast {
    double bound;
    template <class O, class F> bool Holds(const O&, const F& v) const {
        return detail::EachCoordinate(v, [this](double x) { return x >= bound; });
    }
    template <class O, class F> std::string Expected(const O&, const F&) const {
        return std::string(detail::kIsVector<F> ? "every coordinate " : "a value of ") + detail::NumberText(bound) + " or more";
    }
    std::string Fix() const { return "set it to " + detail::NumberText(bound) + " or more"; }
};

/// No coordinate is 0: a scale of 0 flattens the object and its colliders to nothing.
struct NonZero {
    template <class O, class F> bool Holds(const O&, const F& v) const {
        return detail::EachCoordinate(v, [](double x) { return x != 0; });
    }
    template <class O, class F> std::string Expected(const O&, const F&) const {
        return detail::kIsVector<F> ? "no coordinate 0" : "a value other than 0";
    }
    std::string Fix() const { return "use a value other than 0 (a negative one mirrors)"; }
};

/// The list has at least one entry.
struct NotEmpty {
    template <class O, class F> bool Holds(const O&, const F& v) const { return !v.empty(); }
    template <class O, class F> std::string Expected(const O&, const F&) const { return "at least one entry"; }
    std::string Fix() const { return "add at least one"; }
};

/// The value is not above the owner's field `other` (a range's low end).
template <class M>
struct NotAboveField {
    M other;            ///< Pointer to the other member.
    const char* name;   ///< Its name, for the message.
    template <class O, class F> bool Holds(const O& o, const F& v) const { return !(v > o.*other); }
    template <class O, class F> std::string Expected(const O& o, const F&) const {
        return std::string("at most ") + name + " (" + detail::NumberText(double(o.*other)) + ")";
    }
    std::string Fix() const { return std::string("lower it or raise ") + name; }
};

/// `limit` holds, or the owner's bool field `flag` is true (a kinematic body needs no mass).
template <class Limit, class M>
struct UnlessFlag {
    Limit limit;
    M flag;             ///< Pointer to the bool member.
    const char* name;   ///< Its name, for the message.
    template <class O, class F> bool Holds(const O& o, const F& v) const { return o.*flag || limit.Holds(o, v); }
    template <class O, class F> std::string Expected(const O& o, const F& v) const {
        return limit.Expected(o, v) + " while " + name + " is false";
    }
    std::string Fix() const { return limit.Fix() + " or set " + name + " to true"; }
};

}  // namespace limits

#define NOT_ABOVE(member) ::vk::limits::NotAboveField<decltype(&Self::member)>{&Self::member, #member}
#define UNLESS(flag, limit) ::vk::limits::UnlessFlag<decltype(limit), decltype(&Self::flag)>{limit, &Self::flag, #flag}

}  // namespace vk
