// `vornek check` reports a diver with fewer than four camera follow points, though the diver
// sleeps in a prefab (or an inactive level) where its own start never runs.
#include <string>

#include "ChildProcess.h"
#include "WorldFixture.h"

namespace vk::test {
namespace {

class DiverCheck : public WorldTest {};

TEST_F(DiverCheck, AFollowPointShortIsAContentProblem) {
    WriteAsset("build.json", R"({"scenes": ["One"]})");
    WriteAsset("scenes/One.json", R"({"objects": []})");
    WriteAsset("prefabs/diver.json", R"({"name": "Diver", "components": [{"type": "SkyDiver",
        "cameraFollowTransform": ["#a/Transform", "#b/Transform", "#c/Transform"]}],
        "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}, {"name": "C", "id": "c"}]})");
    ChildProcess check(VornekArgs({"check", "--assets", TempAssets().string()}));
    check.Wait();
    const std::string& out = check.Output();
    EXPECT_NE(check.ExitCode(), 0) << out;
    EXPECT_NE(out.find("SCENE: prefabs/diver: SkyDiver on /Diver has 3 camera follow points"), std::string::npos) << out;
    EXPECT_NE(out.find(", 1 problems"), std::string::npos) << out;
}

}  // namespace
}  // namespace vk::test
