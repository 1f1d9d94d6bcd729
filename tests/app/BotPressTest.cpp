// The bots' finger: a press lands at the button's middle through the UI's hit-testing, so a
// hidden or covered button is missed and a switched-off one swallows it.
#include "app/BotPress.h"
#include "platform/object/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// One button on one canvas, with separate counts of downs and clicks, so a test can tell a press
// that has landed from one that has also been let go.
class BotPressTest : public UiTest {
public:
    void SetUp() override {
        canvas = MakeCanvas("HUD");
        button = Box("Fire", canvas, {900, 200}, {120, 80})->entity()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        button->onPointerDown.AddListener([this] { ++downs; });
        StepFrames(1);
    }
    UiRect* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0, downs = 0;
};

// TapButton's result says whether the finger landed on the button, not whether a click followed:
// the switched-off case expects true with 0 clicks. The cases share one button, so each pass ends
// by undoing what its setUp changed.
TEST_F(BotPressTest, ATapReachesOnlyAButtonAPlayerCouldPress) {
    struct Case {
        const char* what;
        std::function<void(BotPressTest&)> setUp;
        bool reached;
        int clicks;
    };
    const Case cases[] = {
        {"shown and free", [](BotPressTest&) {}, true, 1},
        {"hidden", [](BotPressTest& t) { t.button->entity()->SetActive(false); }, false, 0},
        {"covered by a panel drawn over it", [](BotPressTest& t) { t.Box("Popup", t.canvas, {900, 200}, {300, 300}); },
         false, 0},
        {"switched off", [](BotPressTest& t) { t.button->interactable = false; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        c.setUp(*this);
        EXPECT_EQ(app::TapButton(button, 100), c.reached);
        StepFrames(1);
        EXPECT_EQ(clicks, c.clicks);
        // Back to a shown, free, interactable button.
        button->entity()->SetActive(true);
        button->interactable = true;
        // Destroyed at once, because a panel left alive would block the next case's tap as well.
        if (Entity* popup = Entity::Find("Popup")) Object::DestroyAtOnce(popup);
        StepFrames(1);
    }
}

// Finger 101 stays down over two frames until ReleaseFinger names the same number, and the click
// is checked after that release.
TEST_F(BotPressTest, AHeldPressGoesDownAtOnceAndUpWhereItWentDown) {
    ASSERT_TRUE(app::PressButton(button, 101));
    StepFrames(2);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(button->isPressed());
    app::ReleaseFinger(101);
    StepFrames(1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 1);
    app::ReleaseFinger(101);  // not down: nothing
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BotPressTest, TheBotsPathLookUpsGiveWhatAWorldScanGives) {
    // Each step changes the world, then both look-ups are asked for the same paths.
    Entity* root = Make("Canvas");
    Entity* hud = Make("HUD", root->transform());
    Entity* first = Make("Ok", hud->transform());
    // "Canvas/Ok" matches nothing until the surviving Ok is moved right under Canvas, and
    // "Canvas/HUD/Late" nothing until Late is made, so an early miss must not be remembered as
    // final.
    const char* paths[] = {"Canvas/HUD/Ok", "/Canvas/HUD/Ok", "HUD/Ok", "Ok", "Canvas/Ok", "Canvas/HUD/Late"};
    auto agree = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const char* p : paths) EXPECT_EQ(app::FindByPath(p), Entity::Find(p)) << p;
    };
    agree("at first");
    first->SetActive(false);
    agree("the only one hidden");
    Entity* second = Make("Ok", hud->transform());
    Make("Late", hud->transform());
    agree("a second one made after the first look-up");
    // The older Ok is still there but hidden, so the look-up has to pass over it and go on to the
    // next one with the same path.
    EXPECT_EQ(app::FindByPath("Canvas/HUD/Ok"), second);
    first->SetActive(true);
    agree("both shown: the older one");
    EXPECT_EQ(app::FindByPath("Canvas/HUD/Ok"), first);
    Object::DestroyAtOnce(first);
    agree("the older one destroyed");
    second->transform()->SetParent(root->transform());
    agree("the other moved out of the path");
    // Destroy is given a frame to take effect, which DestroyAtOnce did not need. By now the hud
    // holds just Late.
    Object::Destroy(hud);
    StepFrames(1);
    agree("the parent destroyed");
}

}  // namespace
}  // namespace vk::test
