// The seeded gameplay stream repeats, and picks made apart from it never shift it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Random.h"

namespace vk::test {
namespace {

std::vector<int> Draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(0, 1000000));
    return out;
}

TEST(Random, PicksApartFromTheGameplayStreamNeverShiftIt) {
    Random::SetSeed(7);
    const std::vector<int> plain = Draws(20);
    Random::SetSeed(7);
    std::vector<int> mixed = Draws(5);
    for (int i = 0; i < 9; ++i) (void)Random::RangeApart(0, 6);  // a catalogue arriving mid-run
    for (int v : Draws(15)) mixed.push_back(v);
    EXPECT_EQ(mixed, plain);
    Random::SetSeed(8);
    EXPECT_NE(Draws(20), plain) << "another seed, another run";
    EXPECT_EQ(Random::RangeApart(3, 3), 3);
}

}  // namespace
}  // namespace vk::test
