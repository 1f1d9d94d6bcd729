// Tracer: shot streaks, as components shown per shot and as emitted fire-and-forget streaks.
#include "platform/render/Tracer.h"

#include <algorithm>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk {

namespace {
std::vector<Tracer::Streak>& Streaks() {
    static std::vector<Tracer::Streak> s;
    return s;
}
void Prune() {
    float now = Time::time;
    auto& s = Streaks();
    // A streak born "later" than now belongs to an earlier world whose clock ran further.
    s.erase(std::remove_if(s.begin(), s.end(),
                           [now](const Tracer::Streak& k) { return now > k.bornAt + k.seconds || k.bornAt > now; }),
            s.end());
}
}  // namespace

void Tracer::OnEnable() { enabledAt = Time::time; }

Color Tracer::CurrentColor() const {
    Color c = color;
    if (lifetime > 0.f) c.a *= 1.f - math::Clamp01((Time::time - enabledAt) / lifetime);
    return c;
}

void Tracer::Emit(Vec3 from, Vec3 to, Color color, float width, float seconds) {
    Prune();
    Streaks().push_back({from, to, color, width, Time::time, std::max(seconds, 0.f)});
}

const std::vector<Tracer::Streak>& Tracer::LiveStreaks() {
    Prune();
    return Streaks();
}

void Tracer::ClearStreaks() { Streaks().clear(); }

VORNEK_REFLECT(Tracer, FIELD(length), FIELD(width), FIELD(color), FIELD(lifetime));

}  // namespace vk
