#pragma once
// Bounds: an axis-aligned box in world space (what Collider::bounds reports). Plain value
// type; holds no references.
#include <algorithm>

#include "platform/object/Math.h"

namespace vk {

struct Bounds {
    Vec3 center;   ///< World position of the middle of the box.
    Vec3 extents;  ///< Half the size on each axis (never negative).

    Bounds() = default;
    /// A box around `center` that is `size` across on each axis.
    Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }

    static Bounds FromMinMax(Vec3 lo, Vec3 hi) {
        Bounds b;
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
        return b;
    }
    /// Point on or inside the box.
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    /// The boxes overlap or touch.
    bool Intersects(const Bounds& o) const {
        Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
    }
    /// Grows the box to hold `p`.
    void Encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
};

}  // namespace vk
