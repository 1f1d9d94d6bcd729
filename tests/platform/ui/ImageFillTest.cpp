// Filled images: the shown part covers the right share of the rectangle, on the right side.
#include "platform/ui/ImageFill.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

// The fill code returns a flat list of points, three to a triangle, and these tests judge it by
// total area and centre of mass instead of exact vertices, so the triangulation can change freely.
// Area takes half the absolute cross product of each triangle, which makes winding irrelevant.
// Overlapping triangles count twice and so show up as too large a share. Centroid builds on Area
// for its weights.
float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 p = tris[i], q = tris[i + 1], r = tris[i + 2];
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Each triangle's centre counts in proportion to its area, so splitting the shape differently
// gives the same point. An empty or zero-area list returns the default vector instead of dividing
// by zero.
Vec2 Centroid(const std::vector<Vec2>& tris) {
    Vec2 sum;
    float total = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        float a = Area({tris[i], tris[i + 1], tris[i + 2]});
        sum += (tris[i] + tris[i + 1] + tris[i + 2]) * (a / 3.f);
        total += a;
    }
    return total > 0 ? sum / total : Vec2{};
}

// y points up, so a bottom fill has a negative y side. The eighth turn from the bottom is the
// triangle (0, 0), (0, -50), (-50, -50): its area is 1250 of 10000, or 0.125, and its centroid is
// about (-16.7, -33.3), hence side (-1, -1).
TEST(ImageFillTest, TheShownShareAndSideFollowMethodOriginAndDirection) {
    using M = Image::FillShape;
    const Rect r(-50, -50, 100, 100);  // centred square, area 10000
    struct Case {
        const char* what;
        M method;
        // The number is read per method: 1 is the right edge for a horizontal fill, while a full
        // radial fill has its right side at 3.
        int origin;
        bool clockwise;
        float amount;
        float share;        // of the area
        Vec2 side;       // sign of the shown part's centroid (0: centred on that axis)
    };
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.3f, 0.3f, {-1, 0}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.3f, 0.3f, {1, 0}},
        {"vertical from the bottom", M::Vertical, 0, true, 0.5f, 0.5f, {0, -1}},
        {"radial 360 from the bottom, clockwise: lower-left first", M::Radial360, 0, true, 0.25f, 0.25f, {-1, -1}},
        {"radial 360 from the bottom, counter-clockwise: lower-right", M::Radial360, 0, false, 0.25f, 0.25f, {1, -1}},
        {"radial 360 from the top, clockwise: upper-right", M::Radial360, 2, true, 0.25f, 0.25f, {1, 1}},
        {"radial 360, an eighth ends at a corner", M::Radial360, 0, true, 0.125f, 0.125f, {-1, -1}},
        {"radial 360 full", M::Radial360, 0, true, 1.f, 1.f, {0, 0}},
        {"radial 360 three quarters from the right: all but the upper-right", M::Radial360, 3, true, 0.75f, 0.75f, {-1, -1}},
        {"radial 180 from the bottom, half: left half", M::Radial180, 0, true, 0.5f, 0.5f, {-1, 0}},
        {"radial 90 from the bottom-left, full", M::Radial90, 0, true, 1.f, 1.f, {0, 0}},
        {"radial 90 from the bottom-left, half: the upper-left triangle", M::Radial90, 0, true, 0.5f, 0.5f, {-1, 1}},
        {"amount above 1 is clamped", M::Horizontal, 0, true, 3.f, 1.f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tris = ImageFill::Triangles(r, c.method, c.origin, c.amount, c.clockwise);
        EXPECT_NEAR(Area(tris) / 10000.f, c.share, 1e-4);
        Vec2 g = Centroid(tris);
        // Values within 0.01 of zero count as centred, so rounding in a symmetric shape does not
        // give it a side.
        auto sign = [](float v) { return std::fabs(v) < 1e-2f ? 0.f : (v > 0 ? 1.f : -1.f); };
        EXPECT_EQ(sign(g.x), c.side.x) << g.x;
        EXPECT_EQ(sign(g.y), c.side.y) << g.y;
        // Points are pulled slightly towards the origin, 50 becoming 49.995, so that corners on
        // the edge pass. This works because the rectangle is centred on the origin.
        for (Vec2 p : tris) EXPECT_TRUE(r.Contains({p.x * 0.9999f, p.y * 0.9999f})) << p.x << ", " << p.y;
    }
    // Nothing shown means no triangles at all, not degenerate ones, and a negative amount counts
    // as zero.
    EXPECT_TRUE(ImageFill::Triangles(r, M::Radial360, 0, 0.f, true).empty());
    EXPECT_TRUE(ImageFill::Triangles(r, M::Horizontal, 0, -1.f, true).empty());
}

}  // namespace
}  // namespace vk
