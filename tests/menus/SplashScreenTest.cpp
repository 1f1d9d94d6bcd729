/*
 * Steps the splash scene through 1.9 s of game time, 5 s frozen at time scale 0 and 0.2 s more, so
 * only the last stretch passes two seconds.
 */
#include "WorldFixture.h"

namespace vk::test {
namespace {

TEST_F(WorldTest, SplashLoadsTheMainMenuAfterTwoSecondsOfGameTime) {
    ASSERT_NE(world.LoadSceneNow("Splash"), nullptr);
    StepSeconds(1.9f);
    EXPECT_EQ(Scenes::Active()->name(), "Splash");
    Time::timeScale = 0.f;
    StepSeconds(5.f);
    EXPECT_EQ(Scenes::Active()->name(), "Splash") << "the wait is in game time";
    Time::timeScale = 1.f;
    StepSeconds(0.2f);
    EXPECT_EQ(Scenes::Active()->name(), "Main Menu");
    EXPECT_EQ(Entity::Find("Splash"), nullptr);
}

}  // namespace
}  // namespace vk::test
