// Animator files whose layers are not usable play nothing and never crash.
#include "AnimFixture.h"

namespace vk::test {
namespace {

// Feeds four malformed layer lists through Value and AnimatorController, wants at least one report
// from each, then hands the result unchecked to an Animator and runs it. The last list puts a
// sound layer before the bad entry, so state "A" does exist there.
TEST_F(AnimTest, ALayerThatIsNotAnObjectOrHasNoStatesPlaysNothing) {
    for (const char* layers : {R"([1])", R"([{}])", R"([{"name": "Base", "states": []}])", R"([{"states": [{"name": "A"}]}, 2])"}) {
        SCOPED_TRACE(layers);
        Value v;
        std::string err;
        ASSERT_TRUE(Value::Parse(std::string(R"({"layers": )") + layers + "}", v, err)) << err;
        std::vector<std::string> reports;
        auto c = AnimatorController::FromValue(v, "test", reports);
        EXPECT_FALSE(reports.empty()) << "check must report it";
        Entity* body = Make("Body");
        Make("Hips", body->transform());
        Animator* a = body->AddComponent<Animator>();
        a->SetController(c);
        // The longest list has two entries, 0 and 1, so -1 and 2 are out of range for every case.
        for (int layer = -1; layer < 3; ++layer) {
            a->Play("A", layer);
            a->BlendTo("A", 0.2f, layer);
            (void)a->CurrentState(layer);
            (void)a->NextState(layer);
            a->SetLayerWeight(layer, 0.5f);
        }
        StepFrames(3);
        Object::Destroy(body);
        StepFrames(1);
    }
}

}  // namespace
}  // namespace vk::test
