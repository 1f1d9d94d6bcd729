// The information panel of the main menu, the settings' compatibility toggle and the
// carousel's image strip, in the shipped menu scene pressed through its widgets.
#include "MenuFixture.h"
#include "core/SavedKeys.h"
#include "menus/ImageScroller.h"
#include "menus/LevelScroller.h"
#include "menus/UICompatibility.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/Toggle.h"

namespace vk::test {
namespace {

// Presses the menu's widgets by path and checks both what is drawn and the state behind it. The
// first test takes one panel through open, repeated open, close, repeated close and open again,
// reading its animator's `Open` flag right after a click and its state and scale once the
// animation has had time to run. The second clicks the settings toggle twice and follows its value
// into the input layer, then looks up the components of the image strip.
constexpr const char* kPanel = "Canvas/MainMenu/InfoPanel";
constexpr const char* kClose = "Canvas/MainMenu/InfoPanel/Close";

TEST_F(MenuTest, InfoPanelScalesInFromItsButtonAndOutFromItsClose) {
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);  // no welcome pop-up over the menu
    OpenMenu();
    Entity* panel = Entity::Find(kPanel);
    ASSERT_NE(panel, nullptr);
    auto* anim = panel->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    auto* menu = FindFirst<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->infoPanel.get(), panel);

    EXPECT_NEAR(panel->transform()->localScale().x, 0.f, 1e-4f) << "hidden at start";
    // The panel can still be found while its scale is 0, so hiding does not remove it, and the
    // refused click is what shows it to be out of reach.
    EXPECT_FALSE(UI::Click(kClose)) << "a hidden panel takes no clicks";

    ClickAt("Canvas/MainMenu/Info");
    EXPECT_EQ(menu->infoAnim.get(), anim) << "the panel's animator is taken and kept";
    EXPECT_TRUE(anim->GetBool("Open"));
    StepSeconds(0.4f);
    EXPECT_TRUE(anim->CurrentState(0).Is("Open"));
    EXPECT_NEAR(panel->transform()->localScale().x, 1.f, 1e-3f);
    EXPECT_NEAR(panel->transform()->localScale().y, 1.f, 1e-3f);

    // Opening again while open sets nothing: the scale-in is not restarted.
    float played = anim->CurrentState(0).normalizedTime;
    menu->OpenMenuPanel();
    StepFrames(1);
    EXPECT_TRUE(anim->CurrentState(0).Is("Open"));
    // A restarted animation would report a smaller played fraction than the one taken before the
    // second open; equal or larger means it simply ran on.
    EXPECT_GE(anim->CurrentState(0).normalizedTime, played);

    ClickAt(kClose);
    EXPECT_FALSE(anim->GetBool("Open"));
    StepSeconds(0.4f);
    EXPECT_TRUE(anim->CurrentState(0).Is("Closed"));
    EXPECT_NEAR(panel->transform()->localScale().x, 0.f, 1e-4f);
    EXPECT_FALSE(UI::Click(kClose));
    menu->CloseMenuPanel();  // closing a closed panel is harmless
    StepFrames(1);
    EXPECT_TRUE(anim->CurrentState(0).Is("Closed"));

    ClickAt("Canvas/MainMenu/Info");
    StepSeconds(0.4f);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.f, 1e-3f) << "opens again after a close";
}

TEST_F(MenuTest, CompatibilityToggleOnTheSettingsReachesTheTouchControls) {
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);  // no welcome pop-up over the menu
    OpenMenu();
    ClickAt("Canvas/MainMenu/Settings");
    ASSERT_TRUE(Shown("Canvas/Settings/Compatibility"));
    Entity* t = Entity::Find("Canvas/Settings/Compatibility");
    EXPECT_NE(t->GetComponent<UICompatibility>(), nullptr);
    ASSERT_TRUE(t->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(VirtualInput::compatibility());
    // Two clicks are needed: the first proves the flag follows the toggle down, the second brings
    // it back and leaves compatibility on, as it was found.
    ClickAt("Canvas/Settings/Compatibility");
    EXPECT_FALSE(t->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(VirtualInput::compatibility());
    ClickAt("Canvas/Settings/Compatibility");
    EXPECT_TRUE(VirtualInput::compatibility());

    auto* scroller = FindFirst<ImageScroller>(true);
    ASSERT_NE(scroller, nullptr);
    EXPECT_NE(scroller->entity()->GetComponent<LevelScroller>(), nullptr) << "on the carousel's strip";
}

}  // namespace
}  // namespace vk::test
