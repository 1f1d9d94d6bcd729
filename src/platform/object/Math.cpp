#include "platform/object/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>  // translate, scale [Mat4::Compose]
#include <glm/gtc/quaternion.hpp>        // quat, angleAxis, slerp, quatLookAtLH, mat casts
#include <glm/gtx/euler_angles.hpp>      // eulerAngleYXZ, extractEulerAngleYXZ [the Euler order]
#include <glm/gtx/quaternion.hpp>        // rotation [Quat::Between]
#include <glm/mat4x4.hpp>

namespace vk {
namespace {

glm::quat G(const Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat From(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

glm::mat4 G(const Mat4& a) {
    glm::mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r[c][row] = a.at(row, c);
    return r;
}
Mat4 From(const glm::mat4& a) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) = a[c][row];
    return r;
}

Quat Negated(Quat q) { return {-q.x, -q.y, -q.z, -q.w}; }

}  // namespace

Quat Quat::Inverse(const Quat& q) {
    return glm::dot(G(q), G(q)) < math::Epsilon ? identity() : From(glm::inverse(G(q)));
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    return From(glm::angleAxis(glm::radians(degrees), n.g()));
}

Quat Quat::Euler(float ex, float ey, float ez) {
    // y * x * z in closed form (animation samples every rotation key through here, so no
    // matrix on the way). Of q and -q it returns the one whose largest component (first of
    // w, x, y, z on a tie) is positive, as a conversion from the matrix does but for ties.
    const float hx = glm::radians(ex) * 0.5f, hy = glm::radians(ey) * 0.5f, hz = glm::radians(ez) * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    float c[4] = {cy * cx * cz + sy * sx * sz,   // w
                  cy * sx * cz + sy * cx * sz,   // x
                  sy * cx * cz - cy * sx * sz,   // y
                  cy * cx * sz - sy * sx * cz};  // z
    int big = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[big])) big = i;
    if (c[big] < 0.f)
        for (float& v : c) v = -v;
    return {c[1], c[2], c[3], c[0]};
}

Vec3 Quat::EulerDegrees() const {
    glm::mat4 r = glm::mat4_cast(glm::normalize(G(normalized())));
    float ex, ey, ez;
    // r[2][1] is the y part of the rotated z axis: -sin(x) in the order y * x * z.
    if (std::fabs(r[2][1]) >= 0.99999f) {
        // Looking straight up or down, y and z turn about the same axis: fold z into y.
        ex = std::copysign(90.f, -r[2][1]);
        ey = glm::degrees(std::atan2(-r[0][2], r[0][0]));
        ez = 0.f;
    } else {
        glm::extractEulerAngleYXZ(r, ey, ex, ez);
        ex = glm::degrees(ex), ey = glm::degrees(ey), ez = glm::degrees(ez);
    }
    auto wrap = [](float a) { float w = math::Wrap(a, 360.f); return w >= 360.f ? 0.f : w; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookAlong(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < math::Epsilon) return identity();
    return From(glm::quatLookAtLH(f.g(), up.g())).normalized();
}

Quat Quat::Between(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    return From(glm::rotation(a.g(), b.g())).normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    return From(glm::slerp(G(a), G(b), math::Clamp01(t))).normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    if (Dot(a, b) < 0.f) b = Negated(b);
    return From(glm::lerp(G(a), G(b), math::Clamp01(t))).normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    return d > 0.999999f ? 0.f : glm::degrees(2.f * std::acos(std::min(d, 1.f)));
}

Quat Quat::StepTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Mat4 Mat4::operator*(const Mat4& o) const { return From(G(*this) * G(o)); }

Vec3 Mat4::TransformPoint(Vec3 p) const {
    glm::vec4 r = G(*this) * glm::vec4(p.g(), 1.f);
    return r.w != 0.f && r.w != 1.f ? Vec3{r.x / r.w, r.y / r.w, r.z / r.w} : Vec3{r.x, r.y, r.z};
}

Vec3 Mat4::TransformDirection(Vec3 v) const { return Vec3::From(glm::vec3(G(*this) * glm::vec4(v.g(), 0.f))); }

Mat4 Mat4::Compose(Vec3 t, Quat q, Vec3 s) {
    return From(glm::translate(glm::mat4(1.f), t.g()) * glm::mat4_cast(G(q)) * glm::scale(glm::mat4(1.f), s.g()));
}

Mat4 Mat4::inverse() const {
    glm::mat4 a = G(*this);
    if (std::fabs(glm::determinant(a)) < 1e-12f) return {};
    return From(glm::inverse(a));
}

}  // namespace vk
