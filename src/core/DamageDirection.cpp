/*
 * Keeps a short list of recent hurt positions and, on each update, paints every segment with the
 * strongest light that one of them gives it. Directions are worked out afresh from the viewer's
 * heading on each pass and not stored, so marks move round the ring as the player turns.
 */
#include "core/DamageDirection.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(DamageDirection, FIELD(segments), FIELD(viewer), FIELD(showSeconds), FIELD(peakAlpha));

namespace {
// Closer than this in the ground plane, a source has no side: it is above or below.
constexpr float kNoSideDistance = 0.3f;
}  // namespace

vk::Transform* DamageDirection::Viewer() const {
    if (viewer) return viewer.get();
    vk::Camera* cam = vk::Camera::main();
    return cam ? cam->transform() : nullptr;
}

void DamageDirection::Show(vk::Vec3 source) {
    if (segments.empty()) return;
    if (marks_.size() >= segments.size()) marks_.erase(marks_.begin());
    marks_.push_back({source, vk::Time::time});
    Update();
}

int DamageDirection::SegmentFor(vk::Vec3 source) const {
    vk::Transform* v = Viewer();
    const int n = int(segments.size());
    if (!v || n == 0) return -1;
    vk::Vec3 to = source - v->position();
    vk::Vec3 ahead = v->forward();
    to.y = 0.f;
    ahead.y = 0.f;
    if (to.length() < kNoSideDistance || ahead.length() < 1e-4f) return -1;
    // Clockwise seen from above: ahead 0, right +90 (the world's y axis points up).
    float ang = vk::math::RadToDeg * (std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z));
    float step = 360.f / float(n);
    int i = int(std::lround(ang / step));
    // The double remainder brings negative turns into range: with 8 segments, a source 90 degrees
    // to the left gives i = -2 and so segment 6.
    return ((i % n) + n) % n;
}

float DamageDirection::MarkAlpha(const Mark& m) const {
    if (showSeconds <= 0.f) return 0.f;
    return peakAlpha * std::clamp(1.f - (vk::Time::time - m.shownAt) / showSeconds, 0.f, 1.f);
}

float DamageDirection::SegmentAlpha(int index) const {
    float a = 0.f;
    for (const Mark& m : marks_) {
        int s = SegmentFor(m.source);
        // s is also -1 when there is no viewer to measure from; the mark then lights every
        // segment.
        if (s == index || s < 0) a = std::max(a, MarkAlpha(m));
    }
    return a;
}

void DamageDirection::Update() {
    if (marks_.empty()) return;
    for (int i = 0; i < int(segments.size()); ++i) {
        if (!segments[std::size_t(i)]) continue;
        vk::Color c = segments[std::size_t(i)]->color;
        c.a = SegmentAlpha(i);
        segments[std::size_t(i)]->color = c;
    }
    // Erased only after painting, so the pass in which a mark runs out writes alpha 0 before the
    // early return above stops further passes.
    std::erase_if(marks_, [this](const Mark& m) { return MarkAlpha(m) <= 0.f; });
}
