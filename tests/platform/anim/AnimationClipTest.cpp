// Rotation channels: a clip's rotation keys are turned into quaternions once, when it loads,
// and a sampled rotation is still exactly the quaternion of the Euler value the keys give
// (a drift of one bit would shift every seeded run).
#include <cstring>

#include "AnimFixture.h"

namespace vk::test {
namespace {

bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ClipCurve Curve(std::initializer_list<ClipKey> keys) {
    ClipCurve c;
    c.keys = keys;
    c.KeepKeyRotations();
    return c;
}

TEST(ClipCurveRotation, IsTheQuatOfTheEulerValueToTheBit) {
    struct Case { const char* what; ClipCurve curve; };
    const Case cases[] = {
        // A lerp between equal keys of 0.1 comes out an ulp off at some fractions.
        {"a held, uneven pose", Curve({{0.f, {0.1f, 33.3f, -71.7f}}, {1.f, {0.1f, 33.3f, -71.7f}}})},
        {"a full spin about y", Curve({{0.f, {0, 0, 0}}, {2.f, {0, 360, 0}}})},
        {"moving, held, moving", Curve({{0.f, {10, 0, 0}}, {0.4f, {12.345f, -20, 5}}, {0.8f, {12.345f, -20, 5}}, {1.f, {-30, 90, 0}}})},
        {"one key", Curve({{0.5f, {45, 45, 0}}})},
    };
    for (const Case& c : cases) {
        for (ClipInterpolation interp : {ClipInterpolation::Linear, ClipInterpolation::Smooth}) {
            std::vector<float> times = {-1.f, 3.f};
            for (const ClipKey& k : c.curve.keys) times.push_back(k.time);
            for (int i = 0; i <= 200; ++i) times.push_back(2.f * float(i) / 200.f);
            for (float t : times) {
                const Quat want = Quat::Euler(c.curve.Evaluate(t, interp));
                EXPECT_TRUE(SameBits(c.curve.EvaluateRotation(t, interp), want)) << c.what << " at " << t << " s";
            }
        }
    }
}

TEST_F(AnimTest, RotationKeysAreQuatsOnceTheClipLoads) {
    auto c = Controller(R"({ "clips": [ { "name": "Nod", "length": 1, "tracks": {
        "Head": { "rotation": [[0, [0, 0, 0]], [0.5, [20, 0, 0]], [1, [0, 0, 0]]], "position": [[0, [0, 1, 0]]] } } } ],
        "layers": [ { "name": "Base", "states": [ { "name": "Nod", "clip": "Nod" } ] } ] })");
    ASSERT_NE(c, nullptr);
    const BoneTrack& head = c->clips()[0].tracks[0];
    ASSERT_EQ(head.rotation.keyRotations.size(), head.rotation.keys.size());
    for (std::size_t i = 0; i < head.rotation.keys.size(); ++i)
        EXPECT_TRUE(SameBits(head.rotation.keyRotations[i], Quat::Euler(head.rotation.keys[i].value))) << "key " << i;
    EXPECT_TRUE(head.position.keyRotations.empty()) << "only rotation channels keep quaternions";
}

}  // namespace
}  // namespace vk::test
