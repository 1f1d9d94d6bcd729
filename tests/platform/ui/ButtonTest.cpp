// Buttons: clicks, held buttons, the interactable switch and state colours.
#include "platform/ui/Button.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// Each test pushes synthetic pointer input at one button and compares three counters fed by its
// listeners. The 100x100 button sits centred on a 400x400 probe, so (400, 300) lies over both and
// an empty probe log shows that the button took the press. Queued input is worked off by
// StepFrames, so expectations about pointer events come after a step.
class ButtonTest : public UiTest {
public:
    void SetUp() override {
        canvas = MakeCanvas("HUD");
        behind = Box("Behind", canvas, {400, 300}, {400, 400})->entity()->AddComponent<PointerProbe>();
        auto* rt = Box("Fire", canvas, {400, 300}, {100, 100});
        button = rt->entity()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        button->onPointerDown.AddListener([this] { ++downs; });
        button->onPointerUp.AddListener([this] { ++ups; });
    }
    UiRect* canvas = nullptr;
    PointerProbe* behind = nullptr;
    Button* button = nullptr;
    int clicks = 0, downs = 0, ups = 0;
};

TEST_F(ButtonTest, AClickCallsOnClickOnceAndAHeldPressReportsDownThenUp) {
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    UI::PointerDown(0, {410, 290});
    StepFrames(5);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 1) << "still held";
    EXPECT_TRUE(button->isPressed());
    UI::PointerUp(0, {410, 290});
    StepFrames(1);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(behind->events.empty()) << "the button took every press";
}

// The three locks must look alike from outside: no counter moves, Press() returns false, and the
// press still stops at the button instead of falling through to the probe.
TEST_F(ButtonTest, ANonInteractableButtonSwallowsPressesAndDoesNothing) {
    struct Case {
        const char* what;
        std::function<void(ButtonTest&)> lock;
    };
    const Case cases[] = {
        {"interactable off", [](ButtonTest& t) { t.button->interactable = false; }},
        {"a UiGroup above is not interactable",
         [](ButtonTest& t) { t.canvas->entity()->AddComponent<UiGroup>()->interactable = false; }},
        {"the button behaviour switched off", [](ButtonTest& t) { t.button->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lock(*this);
        Tap({400, 300});
        // The counters run on across the cases without a reset, so one stray event would also fail
        // the cases after it.
        EXPECT_EQ(clicks + downs + ups, 0);
        EXPECT_FALSE(button->Press());
        EXPECT_TRUE(behind->events.empty()) << "nothing behind the button gets the press either";
        // Unlock again for the next case.
        button->interactable = true;
        button->SetEnabled(true);
        // The group added by the second case would keep the button locked in the third case and
        // the final tap, so it is removed at once.
        for (auto* g : canvas->entity()->GetComponents<UiGroup>()) Object::DestroyAtOnce(g);
    }
    Tap({400, 300});
    EXPECT_EQ(clicks, 1) << "unlocked, it works";
}

TEST_F(ButtonTest, APressThatBeganGetsItsReleaseEvenIfTheButtonIsLockedOrHiddenMeanwhile) {
    UI::PointerDown(0, {400, 300});
    StepFrames(1);
    button->interactable = false;
    UI::PointerUp(0, {400, 300});
    StepFrames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1) << "a fire button locked while held must stop firing";
    EXPECT_EQ(clicks, 0) << "but a locked button does not click";

    button->interactable = true;
    UI::PointerDown(0, {400, 300});
    StepFrames(1);
    // No frame is stepped before the next check: deactivating the entity has to send the release
    // itself, within the call. The later PointerUp then finds no press left to end.
    button->entity()->SetActive(false);
    EXPECT_EQ(ups, 2) << "hiding a held button releases it";
    UI::PointerUp(0, {400, 300});
    StepFrames(1);
    EXPECT_EQ(ups, 2) << "and only once";
}

TEST_F(ButtonTest, StateColoursTintTheTargetGraphicWithoutChangingItsColour) {
    auto* image = button->GetComponent<Image>();
    // Red and alpha are 1, so the product of colour and tint equals the tint: 1 * 0.5 gives the
    // 0.5 expected below. One frame is enough for the tint to arrive.
    image->color = {1, 0, 0, 1};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    UI::PointerDown(0, {400, 300});
    StepFrames(1);
    EXPECT_FLOAT_EQ(image->drawColor().r, 0.5f);
    UI::PointerUp(0, {400, 300});
    button->interactable = false;
    StepFrames(1);
    EXPECT_FLOAT_EQ(image->drawColor().a, button->colors.disabledColor.a);
    EXPECT_EQ(image->color, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace vk::test
