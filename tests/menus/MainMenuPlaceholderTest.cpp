#include "WorldFixture.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {
namespace {

// Until the full menus arrive the main menu offers one way in: its play button.
TEST_F(WorldTest, MainMenuPlayButtonLoadsTheFirstMission) {
    ASSERT_NE(world.LoadSceneNow("Main Menu"), nullptr);
    StepFrames(2);
    ASSERT_TRUE(UI::Click("Canvas/Play"));
    for (int i = 0; i < 120 && Scenes::Active()->name() != "Gameplay1"; ++i) StepFrames(1);
    EXPECT_EQ(Scenes::Active()->name(), "Gameplay1");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace vk::test
