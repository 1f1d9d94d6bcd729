// Bindings of UI events declared in scene files: named operations, their arguments, and the
// reports when a binding cannot be called.
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// The kind of component a HUD button is bound to.
class UiTestController : public Behaviour {
public:
    // Log of the operations run, each as its name plus its argument in text form. One comparison
    // of this list thus checks which operations ran, in what order, and what value arrived after
    // conversion from the JSON.
    std::vector<std::string> calls;
    void OnNextCover() { calls.push_back("OnNextCover"); }
    void SetPause(bool on) { calls.push_back(std::string("SetPause ") + (on ? "true" : "false")); }
    void Fire(bool hold) { calls.push_back(std::string("Fire ") + (hold ? "down" : "up")); }
    void Give(int amount) { calls.push_back("Give " + std::to_string(amount)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // Written in whole hundredths because the text of a float is awkward to compare: 1.4f * 100
    // rounds to 140 in float, int() drops any fraction, and the entry reads "SetSpeed 140".
    void SetSpeed(float v) { calls.push_back("SetSpeed " + std::to_string(int(v * 100))); }
};
// The scenes below name this type and its operations as strings, so the names listed here must
// match the "type" and "method" fields letter for letter.
VORNEK_REFLECT(UiTestController, METHOD(OnNextCover), METHOD(SetPause), METHOD(Fire), METHOD(Give), METHOD(Say),
               METHOD(SetSpeed));

// Builds a HUD scene around one button whose event fields come from the test. Problems can show up
// in two places: `reports`, filled while the scene is read, and `log`, which collects errors when
// the button wakes or is pressed.
class UiBindingTest : public UiTest {
protected:
    // `buttonFields` is pasted in after the "type" member, so it must be bare JSON members without
    // outer braces or a trailing comma. The button is 80 by 80 around (100, 100), the point the
    // tests tap. The result is null when the scene could not be loaded, so callers assert on it.
    Scene* Load(const std::string& buttonFields) {
        auto file = WriteAsset("scenes/Hud.json", R"({"objects": [
            {"name": "GameController", "id": "gc", "components": [{"type": "UiTestController"}]},
            {"name": "Popup", "id": "popup"},
            {"name": "HUD", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
                {"name": "Button", "components": [
                    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchorOffset": [100, 100],
                     "boxSize": [80, 80]},
                    {"type": "Image"},
                    {"type": "Button", )" + buttonFields + R"(}]}]}]})");
        world.SetAssetsDir(TempAssets());
        return world.LoadSceneFile(file, LoadMode::Single, &reports);
    }
    // Looked up afresh on each call, because a new Load brings a new controller with an empty call
    // list; a pointer kept from before would belong to the replaced scene.
    UiTestController* Controller() { return At("GameController")->GetComponent<UiTestController>(); }
    std::vector<std::string> reports;
};

// Covers one binding per argument kind (none, bool, int, string) and one aimed at an object
// instead of a component: "#gc/UiTestController" names an id and a component, "#popup" just the
// object.
TEST_F(UiBindingTest, BindingsCallNamedOperationsWithTheirArgumentsInOrder) {
    ASSERT_TRUE(Load(R"("onClick": [
        {"target": "#gc/UiTestController", "method": "OnNextCover"},
        {"target": "#gc/UiTestController", "method": "SetPause", "arg": true},
        {"target": "#gc/UiTestController", "method": "Give", "arg": 500},
        {"target": "#gc/UiTestController", "method": "Say", "arg": "hello"},
        {"target": "#popup", "method": "SetActive", "arg": false}],
      "onPointerDown": [{"target": "#gc/UiTestController", "method": "Fire", "arg": true}],
      "onPointerUp": [{"target": "#gc/UiTestController", "method": "Fire", "arg": false}])"));
    // front() is evaluated only when the expectation fails, which means the list has an entry to
    // print.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    Tap({100, 100});
    // A single tap raises three events in the order down, up, click. Both Fire calls therefore
    // come before the onClick bindings, although "onClick" stands first in the JSON.
    EXPECT_EQ(Controller()->calls, (std::vector<std::string>{"Fire down", "Fire up", "OnNextCover", "SetPause true",
                                                             "Give 500", "Say hello"}));
    // Relies on Find passing over inactive objects: the pop-up still exists but is hidden.
    EXPECT_FALSE(Entity::Find("Popup")) << "SetActive false hid the pop-up";
}

// Pairs each faulty binding with a good one behind it, so a case also shows that a failed call
// does not stop the rest of the list.
TEST_F(UiBindingTest, ABindingThatCannotBeCalledIsReportedWhenTheButtonWakesAndWhenPressed) {
    struct Case {
        const char* what;
        const char* binding;
        // Null means the fault is not noticed at wake, and the log must then stay empty.
        const char* atLoad;   // part of the error line when the button wakes
        const char* atCall;   // part of the error line when pressed
    };
    // Target and operation name are checked when the button wakes, while the fit of an argument
    // shows up when the call is made. That is why the two argument cases have no text for the
    // wake.
    const Case cases[] = {
        {"misspelt operation", R"({"target": "#gc/UiTestController", "method": "OnNextCovr"})",
         "has no operation \"OnNextCovr\"", "has no operation OnNextCovr"},
        {"argument of the wrong kind", R"({"target": "#gc/UiTestController", "method": "SetPause", "arg": "yes"})",
         nullptr, "does not fit bool"},
        {"operation that needs an argument, given none", R"({"target": "#gc/UiTestController", "method": "Give"})",
         nullptr, "does not fit int"},
        {"no target", R"({"method": "OnNextCover"})", "has no target", "is gone or was never set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        reports.clear();
        // The faulty binding goes first, which makes it onClick[0] in the error line; the good one
        // is onClick[1].
        ASSERT_TRUE(Load(std::string(R"("onClick": [)") + c.binding + R"(, {"target": "#gc/UiTestController", "method": "OnNextCover"}])"));
        if (c.atLoad) {
            // Exactly one error, so the good binding must not have been reported as well.
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_NE(log.Errors()[0].find(c.atLoad), std::string::npos) << log.Errors()[0];
            // The error has to lead a scene author to the spot: scene name, object path, event,
            // and index within the event's list.
            EXPECT_NE(log.Errors()[0].find("UI: Hud: HUD/Button: onClick[0]"), std::string::npos) << log.Errors()[0];
        } else {
            EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        }
        // Drops the error from the wake, so that the count below covers the press alone.
        log.Clear();
        Tap({100, 100});
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.atCall), std::string::npos) << log.Errors()[0];
        EXPECT_EQ(Controller()->calls, std::vector<std::string>{"OnNextCover"}) << "the other binding still runs";
    }
}

// A copy takes over the bindings, which are scene data, but not the listeners added in code, which
// belong to whoever registered them on the original.
TEST_F(UiBindingTest, SpawnedButtonsCallTheirOwnCopiesAndKeepNoListenersOfTheTemplate) {
    ASSERT_TRUE(Load(R"("onClick": [{"target": "#gc/UiTestController", "method": "OnNextCover"}])"));
    auto* original = At("HUD/Button")->GetComponent<Button>();
    int templateListener = 0;
    original->onClick.AddListener([&] { ++templateListener; });
    // Spawned under the HUD, beside its original, so it sits in the same canvas.
    Entity* copy = Spawn(original->entity(), At("HUD")->transform());
    auto* copied = copy->GetComponent<Button>();
    ASSERT_EQ(copied->onClick.bindings.size(), 1u);
    EXPECT_EQ(copied->onClick.listenerCount(), 0);
    // Pressed directly instead of by a tap at a point, so no hit-test decides which of the two
    // buttons gets the click.
    EXPECT_TRUE(copied->Press());
    // The controller lies outside the copied object, so the copy's binding still points at it. A
    // single entry also shows that the original's binding did not run.
    EXPECT_EQ(Controller()->calls, std::vector<std::string>{"OnNextCover"}) << "outside references stay";
    EXPECT_EQ(templateListener, 0);
}

// With no "arg" in the binding, the event's own value is handed on: a float from the slider, a
// bool from the toggle.
TEST_F(UiBindingTest, SliderAndToggleBindingsWithoutAnArgumentPassTheNewValue) {
    auto file = WriteAsset("scenes/Menu.json", R"({"objects": [
        {"name": "GameController", "id": "gc", "components": [{"type": "UiTestController"}]},
        {"name": "Menu", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
            {"name": "Speed", "components": [{"type": "UiRect"}, {"type": "Slider", "maxValue": 6,
                "onValueChanged": [{"target": "#gc/UiTestController", "method": "SetSpeed"},
                                   {"target": "#gc/UiTestController", "method": "OnNextCover"}]}]},
            {"name": "Pause", "components": [{"type": "UiRect"}, {"type": "Toggle", "isOn": false,
                "onValueChanged": [{"target": "#gc/UiTestController", "method": "SetPause"}]}]}]}]})");
    world.SetAssetsDir(TempAssets());
    ASSERT_TRUE(world.LoadSceneFile(file, LoadMode::Single, &reports));
    EXPECT_TRUE(reports.empty()) << reports.front();
    At("Menu/Speed")->GetComponent<Slider>()->SetValue(1.4f);
    // The scene starts the toggle off, so this is a real change; setting a toggle to the state it
    // already has reports nothing.
    At("Menu/Pause")->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(Controller()->calls, (std::vector<std::string>{"SetSpeed 140", "OnNextCover", "SetPause true"}))
        << "an operation without a parameter ignores the value";
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace vk::test
