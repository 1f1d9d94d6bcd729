// "Sensitivity" is the look speed wherever it is read or written: both sliders show it ÷ 5
// and store their value × 5, and a stored value outside the look's range is clamped.
#include "MenuFixture.h"
#include "core/Paused.h"
#include "core/SavedKeys.h"
#include "platform/ui/Slider.h"
#include "player/SmoothMouseLook.h"

namespace vk::test {
namespace {

TEST_F(MenuTest, SensitivityMeansTheLookSpeedOnBothSlidersAndInTheLook) {
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    MenuController* menu = OpenMenu();
    ClickAt("Canvas/MainMenu/Settings");
    ASSERT_TRUE(Shown("Canvas/Settings"));
    EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 0.8f) << "the look's default speed 4, shown ÷ 5";
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::Sensitivity)) << "visiting the settings writes nothing";
    menu->sensitivitySlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::Sensitivity, 0.f), 2.f);

    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    StepFrames(3);
    SmoothMouseLook* look = FindFirst<SmoothMouseLook>(true);
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->sensitivityAmt, 2.f);
    Vornek::Paused* pause = FindFirst<Vornek::Paused>(true);
    ASSERT_NE(pause, nullptr);
    pause->entity()->SetActive(true);
    StepFrames(2);
    EXPECT_FLOAT_EQ(pause->sensitivitySlider->value(), 0.4f) << "the pause slider shows the same value";
    pause->sensitivitySlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::Sensitivity, 0.f), 3.f);

    // Out of range, as an old save may hold: clamped when read.
    struct Case {
        float stored, look;
    };
    for (Case c : {Case{100.f, 15.f}, Case{0.f, 0.5f}, Case{-3.f, 0.5f}, Case{7.f, 7.f}}) {
        SaveStore::SetFloat(SavedKeys::Sensitivity, c.stored);
        EXPECT_FLOAT_EQ(SmoothMouseLook::StoredSensitivity(), c.look) << c.stored;
        EXPECT_FLOAT_EQ(look->getSensitivity(), c.look) << c.stored;
    }
    SaveStore::SetFloat(SavedKeys::Sensitivity, 100.f);
    menu = OpenMenu();
    ClickAt("Canvas/MainMenu/Settings");
    EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 3.f);
}

}  // namespace
}  // namespace vk::test
