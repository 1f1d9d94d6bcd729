// Hit-testing: which element a press lands on, and where events go from there.
#include <functional>

#include "platform/ui/UiGroup.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

// Checks the path of a press in two stages: first which element lies topmost under a screen point,
// then which object up the parent chain receives the events. The first stage is asked directly
// through HitName, which changes nothing. The second queues presses and releases, runs a frame to
// deliver them, and reads what a PointerProbe recorded. The canvases have no scaler, so canvas
// units equal screen pixels and positions can be compared directly.
class UiRaycastTest : public UiTest {};

// Table of layouts, each probed at one point. In most of them a second element would win if the
// rule under test were not applied, so a wrong name tells which rule failed.
TEST_F(UiRaycastTest, ThePressLandsOnTheTopmostElementThatTakesHits) {
    // Each case builds its own canvases; the probe point is (400, 300) unless stated.
    struct Case {
        const char* what;
        std::function<void(UiTest&)> build;
        const char* expected;
        // Cases that leave this out probe the centre of the default box below.
        Vec2 at{400, 300};
    };
    // With its defaults the box covers x 300 to 500 and y 200 to 400. `c` counts from the
    // lower-left corner of the parent, so for a child it is not a screen position.
    auto box = [](UiTest& t, const char* name, UiRect* parent, Vec2 c = {400, 300}, Vec2 s = {200, 200}) {
        return t.Box(name, parent, c, s);
    };
    const Case cases[] = {
        {"overlapping siblings: the later one is on top",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "First", c);
             // Covers x 350 to 550, so the probe at x 400 lies in both boxes and the sibling order
             // decides.
             box(t, "Second", c, {450, 300});
         },
         "Second"},
        {"a child is over its parent",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             auto* parent = box(t, "Parent", c);
             box(t, "Child", parent, {100, 100}, {50, 50});  // centred in the parent
         },
         "Child"},
        {"the parent is hit where the child does not reach",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             auto* parent = box(t, "Parent", c);
             // The child covers 375 to 425 by 275 to 325. The probe (320, 230) misses it but is
             // still inside the parent's 300 to 500 by 200 to 400.
             box(t, "Child", parent, {100, 100}, {50, 50});
         },
         "Parent", {320, 230}},
        {"an inactive element is ignored",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             box(t, "Hidden", c)->entity()->SetActive(false);
         },
         "Under"},
        {"an element below an inactive parent is ignored",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             auto* panel = UI::CreateElement("Panel", c);
             // Anchors at opposite corners with a zero size stretch the panel over the whole
             // canvas, so (400, 300) inside it is the same point as in the canvas.
             panel->anchorMin = {0, 0};
             panel->anchorMax = {1, 1};
             panel->boxSize = {0, 0};
             box(t, "InPanel", panel);
             // InPanel's own active flag stays set; it must be skipped because of its parent.
             panel->entity()->SetActive(false);
         },
         "Under"},
        {"catchesPointer off lets the press through",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             box(t, "Decal", c)->GetComponent<Image>()->catchesPointer = false;
         },
         "Under"},
        {"a disabled image is neither drawn nor hit",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             // Switches off the Image component while the object itself stays active.
             box(t, "Off", c)->GetComponent<Image>()->SetEnabled(false);
         },
         "Under"},
        {"a UiGroup that does not block lets presses through its whole panel",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             auto* group = box(t, "Group", c);
             // Both the group's own image and GroupChild, which covers 350 to 450 by 250 to 350,
             // lie over the probe. Under is reached only if the setting holds for the group and
             // its children alike.
             group->entity()->AddComponent<UiGroup>()->blocksPointer = false;
             box(t, "GroupChild", group, {100, 100}, {100, 100});
         },
         "Under"},
        {"a higher sortingOrder canvas is on top though made first",
         [&](UiTest& t) {
             box(t, "High", t.MakeCanvas("Top", 5));
             box(t, "Low", t.MakeCanvas("Bottom", 0));
         },
         "High"},
        {"equal sortingOrder: the canvas made later is on top",
         [&](UiTest& t) {
             // Both canvases have order 0, the default, so creation order is left to break the
             // tie.
             box(t, "A", t.MakeCanvas("C1"));
             box(t, "B", t.MakeCanvas("C2"));
         },
         "B"},
        {"a disabled canvas takes no hits",
         [&](UiTest& t) {
             box(t, "Low", t.MakeCanvas("Bottom", 0));
             auto* top = t.MakeCanvas("Top", 5);
             box(t, "High", top);
             // With order 5 this canvas would win if it were still enabled.
             top->GetComponent<Canvas>()->SetEnabled(false);
         },
         "Low"},
        {"an element scaled to zero takes no hits",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             box(t, "Under", c);
             // Zero width leaves no area to hit, although the centre still lies on the probe
             // point.
             box(t, "Flat", c)->SetLocalScale({0, 1, 1});
         },
         "Under"},
        {"outside every element nothing is hit",
         [&](UiTest& t) { box(t, "Far", t.MakeCanvas("C"), {1000, 600}, {50, 50}); },
         "(none)"},
        {"a rotated element is hit by its turned shape, not its old one",
         [&](UiTest& t) {
             auto* c = t.MakeCanvas("C");
             auto* bar = box(t, "Bar", c, {400, 300}, {300, 20});
             // Turned, the bar covers 390 to 410 by 150 to 450 and holds the probe (400, 420).
             // Unturned it would reach from y 290 to 310 and miss it.
             bar->SetLocalEulerDegrees({0, 0, 90});  // now 20 wide and 300 tall
         },
         "Bar", {400, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Roots are collected before any is destroyed, so the object list is not walked while it
        // changes. Children go with their root.
        std::vector<Entity*> roots;
        for (auto& go : world.objects())
            if (!go->transform()->parent()) roots.push_back(go.get());
        for (Entity* go : roots) Object::Destroy(go);
        // Gives the destruction a frame to take effect; boxes left from the previous case could
        // otherwise still be hit.
        StepFrames(1);
        c.build(*this);
        EXPECT_EQ(HitName(c.at), c.expected);
    }
}

// The centres of panel, icon and label coincide at (400, 300): (150, 150) is the middle of the
// 300-wide panel and (20, 20) the middle of the 40-wide icon. One tap point thus serves every
// step, and only the handlers change.
TEST_F(UiRaycastTest, EventsBubbleToTheNearestParentThatHandlesThem) {
    auto* canvas = MakeCanvas("C");
    auto* panel = Box("Panel", canvas, {400, 300}, {300, 300});
    auto* probe = panel->entity()->AddComponent<PointerProbe>();
    auto* icon = Box("Icon", panel, {150, 150}, {40, 40});
    auto* label = Box("Label", icon, {20, 20}, {20, 20});
    (void)label;

    Tap({400, 300});
    EXPECT_EQ(probe->Kinds(), "down up click") << "the label was hit; the panel handles it";

    // A handler nearer the hit takes the event instead, and the panel hears nothing.
    auto* near = icon->entity()->AddComponent<PointerProbe>();
    probe->events.clear();
    Tap({400, 300});
    EXPECT_EQ(near->Kinds(), "down up click");
    EXPECT_TRUE(probe->events.empty());

    // A disabled handler does not count: the event goes on up.
    near->SetEnabled(false);
    Tap({400, 300});
    // The panel's list was emptied before the previous tap and stayed empty, so these three events
    // come from the last tap alone.
    EXPECT_EQ(probe->Kinds(), "down up click");
}

// The release belongs to the object that took the press, wherever the pointer has moved. A click
// needs the release to land on that object too, and the object under the release hears nothing.
TEST_F(UiRaycastTest, ReleasingElsewhereIsNoClickButThePressedObjectHearsTheRelease) {
    auto* canvas = MakeCanvas("C");
    auto* a = Box("A", canvas, {200, 200}, {100, 100})->entity()->AddComponent<PointerProbe>();
    auto* b = Box("B", canvas, {600, 200}, {100, 100})->entity()->AddComponent<PointerProbe>();
    UI::PointerDown(0, {200, 200});
    UI::PointerUp(0, {600, 200});
    StepFrames(1);
    EXPECT_EQ(a->Kinds(), "down up");
    EXPECT_TRUE(b->events.empty());
}

// The feed calls just queue. Code that presses and then checks the result must run a frame in
// between.
TEST_F(UiRaycastTest, PointerEventsWaitForTheNextFrame) {
    auto* probe = Box("A", MakeCanvas("C"), {200, 200}, {100, 100})->entity()->AddComponent<PointerProbe>();
    UI::PointerDown(0, {200, 200});
    EXPECT_TRUE(probe->events.empty()) << "delivered with the frame's input, not at once";
    StepFrames(1);
    EXPECT_EQ(probe->Kinds(), "down");
}

// Click goes through the same hit-test as a finger would: it presses the centre of the object's
// box, and returns false when that press would not reach the object.
TEST_F(UiRaycastTest, ClickByPathPressesTheCentreAndRefusesCoveredOrHiddenObjects) {
    auto* canvas = MakeCanvas("HUD");
    auto* fire = Box("Fire", canvas, {1100, 150}, {120, 120});
    auto* probe = fire->entity()->AddComponent<PointerProbe>();
    EXPECT_TRUE(UI::Click("HUD/Fire"));
    StepFrames(1);
    EXPECT_EQ(probe->Kinds(), "down up click");
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events[0].position, Vec2(1100, 150));

    // Added later to the same canvas and therefore on top. It spans 950 to 1250 by 0 to 300, which
    // hides the whole of Fire.
    Box("Cover", canvas, {1100, 150}, {300, 300});
    EXPECT_FALSE(UI::Click("HUD/Fire")) << "a panel over the button would take the press";
    fire->entity()->SetActive(false);
    EXPECT_FALSE(UI::Click(fire->entity()));
}

}  // namespace
}  // namespace vk::test
