/*
 * Draws random numbers from two separate static streams that SetSeed starts together. The shapes
 * and rotations build on Range and value, so a call moves its stream on, and adding or reordering
 * calls changes what a seeded run draws afterwards.
 */
#include "platform/runtime/Random.h"

#include <cmath>

namespace vk {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
struct Stream {
    // The state must not be all zero, or the generator would give only zeros.
    std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t Next() {
        std::uint32_t r = Rotl(s[1] * 5, 7) * 9, t = s[1] << 9;
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3]; s[2] ^= t; s[3] = Rotl(s[3], 11);
        return r;
    }
    void Seed(std::uint64_t seed) {
        for (auto& w : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = std::uint32_t(z ^ (z >> 31));
        }
    }
};
Stream& S() { static Stream s; return s; }
Stream& Apart() { static Stream s; return s; }
}  // namespace

void Random::SetSeed(std::uint64_t seed) {
    S().Seed(seed);
    // The inverted seed gives this stream a different sequence.
    Apart().Seed(~seed);
}
int Random::RangeApart(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo);
    return int(std::int64_t(lo) + std::int64_t(Apart().Next() % span));
}
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened because the width can overflow int: from -2147483648 to 2147483647 it is 4294967295.
    std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo);
    return int(std::int64_t(lo) + std::int64_t(S().Next() % span));
}
// A float holds the top 24 bits exactly; dividing by 16777215 lets the result reach 1.
float Random::value() { return float(S().Next() >> 8) / float((1u << 24) - 1); }
float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }
Vec3 Random::PointInSphere() {
    // Redrawing until the point is inside spreads points evenly.
    for (;;) {
        Vec3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.lengthSquared() <= 1.f) return v;
    }
}
Vec2 Random::PointInCircle() {
    for (;;) {
        Vec2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (Vec2::Dot(v, v) <= 1.f) return v;
    }
}
Vec3 Random::DirectionOnSphere() {
    for (;;) {
        Vec3 v = PointInSphere();
        // Normalising a vector near zero would magnify rounding errors or divide by zero.
        if (v.lengthSquared() > 1e-4f) return v.normalized();
    }
}
Quat Random::rotation() { return Quat::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f)); }

}  // namespace vk
