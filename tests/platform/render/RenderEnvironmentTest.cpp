// A level's own look over its scene's: the highest priority writes, the sun is handed back.
#include "WorldFixture.h"
#include "platform/object/Entity.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"

namespace vk::test {
namespace {

class RenderEnvironmentTest : public WorldTest {
protected:
    void TearDown() override { RenderSettings::Reset(); }
};

TEST_F(RenderEnvironmentTest, ALevelsLookWinsWhileItIsActiveAndTheScenesComesBack) {
    Entity* sunObject = world.CreateObject("Sun");
    Light* sun = sunObject->AddComponent<Light>();
    sun->color = {1.f, 1.f, 1.f, 1.f};
    sun->intensity = 1.2f;
    sunObject->transform()->SetEulerDegrees({50.f, -30.f, 0.f});

    Entity* level = world.CreateObject("Level");
    level->SetActive(false);
    auto* night = level->AddComponent<RenderEnvironment>();
    night->priority = 1;
    night->fogColor = {0.05f, 0.06f, 0.1f, 1.f};
    night->sun = sun;
    night->sunRotation = {10.f, 120.f, 0.f};
    night->sunColor = {0.4f, 0.5f, 0.8f, 1.f};
    night->sunIntensity = 0.3f;

    // The scene's environment is created after the level's (so it is the later one enabled
    // once the level wakes), and still loses to the level's priority.
    auto* day = world.CreateObject("Environment")->AddComponent<RenderEnvironment>();
    day->fogColor = {0.7f, 0.76f, 0.82f, 1.f};
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.r, 0.7f) << "only the scene's look while the level sleeps";

    level->SetActive(true);
    world.StepFrames(2);
    EXPECT_EQ(RenderEnvironment::Current(), night);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.r, 0.05f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.3f);
    EXPECT_FLOAT_EQ(sun->color.b, 0.8f);
    EXPECT_NEAR(sunObject->transform()->EulerDegrees().y, 120.f, 0.01f);

    level->SetActive(false);
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.r, 0.7f) << "the scene's look again, not the defaults";
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f) << "the sun handed back as it was";
    EXPECT_FLOAT_EQ(sun->color.b, 1.f);
    EXPECT_NEAR(math::AngleDifference(sunObject->transform()->EulerDegrees().y, -30.f), 0.f, 0.01f);

    day->SetEnabled(false);
    world.StepFrames(1);
    EXPECT_EQ(RenderEnvironment::Current(), nullptr);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.r, RenderEnvironment().fogColor.r) << "defaults once none is enabled";
}

}  // namespace
}  // namespace vk::test
