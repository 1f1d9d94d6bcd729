// assets/project.json as the executable applies it at start: layer names, the layer matrix and
// gravity reach the engine; the game's own file applies without a report.
#include "WorldFixture.h"
#include "app/ProjectSettings.h"
#include "platform/physics/Physics.h"

namespace vk::test {
namespace {

TEST_F(WorldTest, TheProjectFilesLayersMatrixAndGravityReachTheEngine) {
    WriteAsset("project.json", R"({
        "layers": {"8": "Player", "9": "Enemy", "14": "Hostage"},
        "physics": {"gravity": [0, -3.5, 1], "ignoreLayerCollisions": [["Player", "Enemy"], [14, 0]]}})");
    world.SetAssetsDir(TempAssets());
    ASSERT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::Enemy));
    app::ApplyProjectSettings(world);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(Layers::LayerFromName("Hostage"), 14);
    EXPECT_EQ(Layers::LayerName(14), "Hostage");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::Enemy));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Enemy, Layers::Player));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 14));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::Default));
    Vec3 g = Physics::gravity();
    EXPECT_FLOAT_EQ(g.y, -3.5f);
    EXPECT_FLOAT_EQ(g.z, 1.f);
    Layers::SetLayerName(14, "");  // layer names outlive the world
}

TEST_F(WorldTest, TheGamesProjectFileAppliesCleanly) {
    world.SetAssetsDir(VORNEK_ASSETS_DIR);
    app::ApplyProjectSettings(world);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(Layers::LayerFromName("LandingTarget"), 12);
    EXPECT_EQ(Layers::LayerFromName("HeliStairs"), 13);
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f);
}

}  // namespace
}  // namespace vk::test
