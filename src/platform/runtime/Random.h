#pragma once
// Seedable random numbers for gameplay (one stream per world; the same seed repeats a run).
#include <cstdint>

#include "platform/object/Math.h"

namespace vk {

struct Random {
    static void SetSeed(std::uint64_t seed);
    /// Whole number in [minInclusive, maxExclusive); returns min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    /// Number in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Number in [0, 1].
    static float value();
    static Vec3 PointInSphere();
    static Vec2 PointInCircle();
    static Vec3 DirectionOnSphere();
    static Quat rotation();
    /// As Range, from a second stream of its own: for picks that follow outside input (a
    /// catalogue arriving over the network whenever it does), so they never shift the seeded
    /// gameplay stream and a seeded run repeats however fast the network answers.
    static int RangeApart(int minInclusive, int maxExclusive);
};

}  // namespace vk
