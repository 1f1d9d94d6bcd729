#pragma once
// Vectors, rotations, colours, rays and matrices of the engine. Left-handed, y up, z forward;
// positions in scene units, angles in degrees unless a name says radians.
// The arithmetic is glm's: glm is the one library a platform header may show, and only inside
// these inline bodies, never in a signature. Our own code here is only the game's conventions:
// degrees, the Euler order, blends clamped to [0, 1], and a zero result for a direction that
// has no length.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vk {

namespace math {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DegToRad = PI / 180.f;
inline constexpr float RadToDeg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = INFINITY;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return glm::mix(a, b, Clamp01(t)); }
inline float LerpUnclamped(float a, float b, float t) { return glm::mix(a, b, t); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
/// Moves `current` toward `target` by at most `maxDelta`, never past it.
inline float StepTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// Wraps t into [0, length).
inline float Wrap(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
/// Bounces t between 0 and length.
inline float Bounce(float t, float length) {
    t = Wrap(t, length * 2.f);
    return length - std::fabs(t - length);
}
/// Shortest signed difference between two angles in degrees, in [-180, 180].
inline float AngleDifference(float current, float target) {
    float d = Wrap(target - current, 360.f);
    return d > 180.f ? d - 360.f : d;
}
inline float LerpAngle(float a, float b, float t) { return a + AngleDifference(a, b) * Clamp01(t); }
inline float StepTowardsAngle(float current, float target, float maxDelta) {
    float d = AngleDifference(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return StepTowards(current, current + d, maxDelta);
}
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
/// Equal within a relative 1e-6, or 1e-5 near zero.
inline bool NearlyEqual(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
inline float SmoothStep(float from, float to, float t) {
    return glm::mix(from, to, glm::smoothstep(0.f, 1.f, Clamp01(t)));
}
}  // namespace math

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return glm::length(g()); }
    Vec2 normalized() const { float m = length(); return m > math::Epsilon ? *this / m : Vec2{}; }
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static float Distance(Vec2 a, Vec2 b) { return glm::distance(a.g(), b.g()); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return From(glm::mix(a.g(), b.g(), math::Clamp01(t))); }
    static float Dot(Vec2 a, Vec2 b) { return glm::dot(a.g(), b.g()); }

    glm::vec2 g() const { return {x, y}; }
    static Vec2 From(glm::vec2 v) { return {v.x, v.y}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr Vec2 xy() const { return {x, y}; }
    float lengthSquared() const { return glm::dot(g(), g()); }
    float length() const { return glm::length(g()); }
    Vec3 normalized() const { float m = length(); return m > 1e-5f ? *this / m : Vec3{}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static float Dot(Vec3 a, Vec3 b) { return glm::dot(a.g(), b.g()); }
    static Vec3 Cross(Vec3 a, Vec3 b) { return From(glm::cross(a.g(), b.g())); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return glm::distance(a.g(), b.g()); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return From(glm::mix(a.g(), b.g(), math::Clamp01(t))); }
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return From(glm::mix(a.g(), b.g(), t)); }
    /// Moves `current` toward `target` by at most `maxDelta` units, never past it.
    static Vec3 StepTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.length();
        if (m <= maxDelta || m < math::Epsilon) return target;
        return current + d / m * maxDelta;
    }
    /// Unsigned angle between two directions, in degrees; 0 when either has no length.
    static float Angle(Vec3 a, Vec3 b) {
        float d = std::sqrt(a.lengthSquared() * b.lengthSquared());
        if (d < 1e-15f) return 0.f;
        return std::acos(math::Clamp(Dot(a, b) / d, -1.f, 1.f)) * math::RadToDeg;
    }
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
        float s = n.lengthSquared();
        return s < math::Epsilon ? v : v - n * (Dot(v, n) / s);
    }
    static Vec3 ClampLength(Vec3 v, float maxLength) {
        float m = v.length();
        return m > maxLength ? v / m * maxLength : v;
    }

    glm::vec3 g() const { return {x, y, z}; }
    static Vec3 From(glm::vec3 v) { return {v.x, v.y, v.z}; }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4&) const = default;
    constexpr Vec3 xyz() const { return {x, y, z}; }
    float length() const { return glm::length(g()); }
    static float Dot(Vec4 a, Vec4 b) { return glm::dot(a.g(), b.g()); }
    static Vec4 Lerp(Vec4 a, Vec4 b, float t) { return From(glm::mix(a.g(), b.g(), math::Clamp01(t))); }

    glm::vec4 g() const { return {x, y, z, w}; }
    static Vec4 From(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    /// `a * b` rotates by b, then by a.
    Quat operator*(const Quat& q) const;
    Vec3 operator*(Vec3 v) const;
    /// Unit length; identity for a quaternion of no length.
    Quat normalized() const;
    static Quat Inverse(const Quat& q);
    static float Dot(const Quat& a, const Quat& b) { return Vec4::Dot({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}); }

    /// Rotation by `degrees` about `axis` (any length; identity for a zero axis).
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// Rotation by z degrees about z, then x about x, then y about y (the engine's Euler order).
    static Quat Euler(float ex, float ey, float ez);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    /// Euler angles in degrees, each in [0, 360); at x = ±90 the z turn is folded into y.
    Vec3 EulerDegrees() const;
    /// Rotation whose z axis points along `forward` and whose y axis leans to `up`.
    static Quat LookAlong(Vec3 forward, Vec3 up = Vec3::up());
    /// Shortest rotation turning direction `from` onto `to`.
    static Quat Between(Vec3 from, Vec3 to);
    /// Spherical blend along the shorter arc, t clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);
    /// Normalised linear blend along the shorter arc, t clamped to [0, 1].
    static Quat Lerp(Quat a, Quat b, float t);
    /// Turns `from` toward `to` by at most `maxDegrees`, never past it.
    static Quat StepTowards(Quat from, Quat to, float maxDegrees);
    /// Angle between two rotations, in degrees.
    static float Angle(Quat a, Quat b);
};

// Placing bones and colliders composes these along every parent chain, so they are inline.
// Each takes glm's steps in glm's order (glm's quaternion product, its rotation of a vector by
// two cross products, its dot and normalisation), so results have the same bits as glm's.
inline Quat Quat::operator*(const Quat& q) const {
    const Quat& p = *this;
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
            p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

inline Vec3 Quat::operator*(Vec3 v) const {
    // v + 2 (w (u × v) + u × (u × v)), u the vector part.
    const Vec3 uv{y * v.z - v.y * z, z * v.x - v.z * x, x * v.y - v.x * y};
    const Vec3 uuv{y * uv.z - uv.y * z, z * uv.x - uv.z * x, x * uv.y - uv.x * y};
    return {v.x + ((uv.x * w) + uuv.x) * 2.f, v.y + ((uv.y * w) + uuv.y) * 2.f, v.z + ((uv.z * w) + uuv.z) * 2.f};
}

inline Quat Quat::normalized() const {
    const float length = std::sqrt((w * w + x * x) + (y * y + z * z));
    if (length < math::Epsilon) return identity();
    const float oneOverLength = 1.f / length;
    return {x * oneOverLength, y * oneOverLength, z * oneOverLength, w * oneOverLength};
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t) {
        Vec4 v = Vec4::Lerp({a.r, a.g, a.b, a.a}, {b.r, b.g, b.b, b.a}, t);
        return {v.x, v.y, v.z, v.w};
    }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  ///< Unit length.
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

/// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL reads it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    /// A point: translated, and divided by w when the matrix projects.
    Vec3 TransformPoint(Vec3 p) const;
    /// A direction: rotated and scaled, never translated.
    Vec3 TransformDirection(Vec3 v) const;
    /// Translation of a rotation of a scale.
    static Mat4 Compose(Vec3 t, Quat r, Vec3 s);
    /// Identity for a matrix that has no inverse.
    Mat4 inverse() const;
};

}  // namespace vk
