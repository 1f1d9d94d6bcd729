// Toggles: a click flips and reports; the check graphic follows the state.
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

class ToggleTest : public UiTest {};

TEST_F(ToggleTest, AClickFlipsTheStateReportsItAndShowsTheCheckOnlyWhileOn) {
    auto* canvas = MakeCanvas("C");
    auto* rt = Box("Sound", canvas, {100, 100}, {60, 60});
    auto* check = Box("Check", rt, {30, 30}, {30, 30})->GetComponent<Image>();
    auto* toggle = rt->entity()->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> reported;
    toggle->onValueChanged.AddListener([&](bool on) { reported.push_back(on); });

    Tap({100, 100});  // the check is hit; the toggle below it handles the click
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({100, 100});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));

    toggle->SetIsOn(true);
    EXPECT_EQ(reported.size(), 2u) << "no change, no report";
    toggle->interactable = false;
    Tap({100, 100});
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
}  // namespace vk::test
