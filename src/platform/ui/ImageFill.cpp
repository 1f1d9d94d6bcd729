// Fill shapes: a band for horizontal and vertical fills, a fan from the pivot corner, edge or
// centre for radial fills, with the rectangle's corners as fan points so the edges are exact.
#include "platform/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace vk::ImageFill {
namespace {

void Quad(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
    out.insert(out.end(), {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {lo.x, lo.y}, {hi.x, hi.y}, {hi.x, lo.y}});
}

// Where the ray from `c` (inside or on the edge of `r`) at `degrees` leaves the rectangle.
Vec2 Boundary(Rect r, Vec2 c, float degrees) {
    float a = degrees * math::DegToRad;
    float dx = std::cos(a), dy = std::sin(a);
    float t = INFINITY;
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
    if (!std::isfinite(t) || t < 0.f) return c;
    return {c.x + dx * t, c.y + dy * t};
}

float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}

// Fan from `c`, starting at `start` degrees and sweeping `sweep` degrees (negative: clockwise).
void Fan(std::vector<Vec2>& out, Rect r, Vec2 c, float start, float sweep) {
    std::vector<std::pair<float, Vec2>> rim;  // (progress along the sweep in degrees, point)
    rim.push_back({0.f, Boundary(r, c, start)});
    const Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    float span = std::fabs(sweep);
    for (Vec2 k : corners) {
        Vec2 d = k - c;
        if (d.length() < 1e-5f) continue;  // the fan's own pivot corner
        float phi = std::atan2(d.y, d.x) * math::RadToDeg;
        float progress = sweep < 0 ? Wrap360(start - phi) : Wrap360(phi - start);
        if (progress > 1e-4f && progress < span - 1e-4f) rim.push_back({progress, k});
    }
    rim.push_back({span, Boundary(r, c, start + sweep)});
    std::sort(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {c, rim[i].second, rim[i + 1].second});
}

}  // namespace

std::vector<Vec2> Triangles(Rect r, Image::FillShape method, int origin, float amount, bool clockwise) {
    std::vector<Vec2> out;
    amount = math::Clamp01(amount);
    if (amount <= 0.f || r.width <= 0.f || r.height <= 0.f) return out;
    origin = ((origin % 4) + 4) % 4;
    using M = Image::FillShape;
    switch (method) {
        case M::Horizontal: {
            float w = r.width * amount;
            if (origin % 2 == 0) Quad(out, r.min(), {r.xMin() + w, r.yMax()});
            else Quad(out, {r.xMax() - w, r.yMin()}, r.max());
            return out;
        }
        case M::Vertical: {
            float h = r.height * amount;
            if (origin % 2 == 0) Quad(out, r.min(), {r.xMax(), r.yMin() + h});
            else Quad(out, {r.xMin(), r.yMax() - h}, r.max());
            return out;
        }
        case M::Radial90: {
            // Pivot corner for origins 0..3: bottom-left, top-left, top-right, bottom-right;
            // clockwise starts on the edge the corner's clockwise sweep begins from.
            const Vec2 pivots[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
            const float cwStart[4] = {90.f, 0.f, -90.f, 180.f};
            float s = cwStart[origin];
            if (clockwise) Fan(out, r, pivots[origin], s, -90.f * amount);
            else Fan(out, r, pivots[origin], s - 90.f, 90.f * amount);
            return out;
        }
        case M::Radial180: {
            // Pivot at the middle of the origin edge: bottom, left, top, right.
            const Vec2 pivots[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y},
                                       {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
            const float cwStart[4] = {180.f, 90.f, 0.f, -90.f};
            float s = cwStart[origin];
            if (clockwise) Fan(out, r, pivots[origin], s, -180.f * amount);
            else Fan(out, r, pivots[origin], s - 180.f, 180.f * amount);
            return out;
        }
        case M::Radial360: {
            // Starts pointing at the origin edge: bottom, left, top, right.
            const float start[4] = {-90.f, 180.f, 90.f, 0.f};
            Fan(out, r, r.center(), start[origin], (clockwise ? -360.f : 360.f) * amount);
            return out;
        }
    }
    return out;
}

}  // namespace vk::ImageFill
