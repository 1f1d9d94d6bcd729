// DebugDraw: timed line segments. Expired lines are dropped whenever lines are added or read,
// so a headless run that never draws keeps only the lines of the last few seconds.
#include "platform/render/DebugDraw.h"

#include <algorithm>

#include "platform/runtime/Time.h"

namespace vk::DebugDraw {

namespace {
struct Timed {
    DebugLine line;
    double expiresAt;  // realtimeSinceStartup
    int frame;         // frame it was added in: shown at least in that frame's render
};
std::vector<Timed>& Store() {
    static std::vector<Timed> s;
    return s;
}
bool gVisible = true;
constexpr std::size_t kMaxLines = 200000;

void Prune() {
    double now = Time::realtimeSinceStartup;
    int frame = Time::frameCount;
    auto& s = Store();
    s.erase(std::remove_if(s.begin(), s.end(),
                           [&](const Timed& t) { return (t.expiresAt < now && t.frame < frame) || t.frame > frame; }),
            s.end());
}
}  // namespace

void Line(Vec3 a, Vec3 b, Color color, float durationSeconds) {
    auto& s = Store();
    if (s.empty() || s.back().frame != Time::frameCount) Prune();
    if (s.size() >= kMaxLines) return;  // a runaway producer must not eat the memory
    s.push_back({{a, b, color}, Time::realtimeSinceStartup + std::max(durationSeconds, 0.f), Time::frameCount});
}

void Lines(const std::vector<DebugLine>& lines, float durationSeconds) {
    for (const DebugLine& l : lines) Line(l.a, l.b, l.color, durationSeconds);
}

void Ray(Vec3 origin, Vec3 direction, Color color, float durationSeconds) {
    Line(origin, origin + direction, color, durationSeconds);
}

std::vector<DebugLine> Current() {
    Prune();
    std::vector<DebugLine> out;
    out.reserve(Store().size());
    for (const Timed& t : Store()) out.push_back(t.line);
    return out;
}

void Clear() { Store().clear(); }
void SetVisible(bool v) { gVisible = v; }
bool visible() { return gVisible; }

}  // namespace vk::DebugDraw
