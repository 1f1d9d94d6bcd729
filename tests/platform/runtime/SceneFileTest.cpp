// Scene files and prefabs: what loads, and how every content problem is reported.
#include "WorldFixture.h"

#include <functional>

namespace vk::test {
namespace {

// Scenes write the mood by name, such as "Angry". A name outside this list is reported together
// with the allowed ones, as "one of TestMood (Calm, Angry)".
enum class TestMood { Calm, Angry };
VORNEK_ENUM(TestMood, Calm, Angry)

struct TestSpot {
    Vec3 point;
    // An entry that leaves this key out keeps false, as the second spot in the first test does; a
    // missing key is not reported.
    bool isUsed = false;
};
VORNEK_RECORD(TestSpot, FIELD(point), FIELD(isUsed))

class TestSoldier : public Behaviour {
public:
    // Tests lean on these starting values: a soldier whose JSON gives no health must still read
    // 100 after loading.
    float health = 100.f;
    int clip = 30;
    std::string callsign = "none";
    TestMood mood = TestMood::Calm;
    Color tint = Color::white();
    // In JSON an entity reference is "#id", while a component reference adds the type after a
    // slash, as in "#b/Transform". A target that exists but lacks the component gets its own
    // report.
    Ref<Entity> partner;
    Ref<Transform> aimAt;
    Ref<TestSoldier> buddy;
    std::vector<TestSpot> spots;
    std::vector<Ref<Entity>> squad;
    // This has the same type as partner, but its text has no leading '#', so it names a prefab
    // file and resolves to a template instead of an object in the scene.
    Ref<Entity> grenadeTemplate;
    void Shout() {}
};
// The names given here are the keys a scene may use, and they appear in reports as
// TestSoldier.health. A key that is not listed, such as "helth", is reported as an unknown field.
VORNEK_REFLECT(TestSoldier, FIELD(health), FIELD(clip), FIELD(callsign), FIELD(mood), FIELD(tint), FIELD(partner),
               FIELD(aimAt), FIELD(buddy), FIELD(spots), FIELD(squad), FIELD(grenadeTemplate), METHOD(Shout));

// Every kind of limit, with class values that keep them.
struct TestRing {
    // The class value has to satisfy Above(0) itself, because play falls back to it when an entry
    // in rings is rejected.
    float radius = 1.f;
};
VORNEK_RECORD(TestRing, FIELD(radius, Above(0)))

class TestGauge : public Behaviour {
public:
    // Starting at 2 instead of 1 makes the fallback easy to recognise: after a rejected width,
    // play must read exactly 2.
    float width = 2.f;
    Vec3 box{1, 1, 1};
    float low = 0.f, high = 1.f;
    bool floating = false;
    float weight = 1.f;
    std::vector<int> marks{1};
    std::vector<TestRing> rings;
};
// Two limits depend on a neighbouring field. NOT_ABOVE compares low with the loaded high and
// allows equality, and its report lands on low. UNLESS drops the weight limit while floating is
// true, so weight 0 is accepted there and rejected otherwise.
VORNEK_REFLECT(TestGauge, FIELD(width, Above(0)), FIELD(box, Above(0)), FIELD(low, NOT_ABOVE(high)), FIELD(high),
               FIELD(floating), FIELD(weight, UNLESS(floating, Above(0))), FIELD(marks, NotEmpty()), FIELD(rings));

// A limit whose class value breaks it too: there is nothing to fall back on.
class TestCrew : public Behaviour {
public:
    // It starts empty, which already breaks NotEmpty. The report for it therefore has no "play
    // uses" part.
    std::vector<int> posts;
};
VORNEK_REFLECT(TestCrew, FIELD(posts, NotEmpty()));

class SceneFileTest : public WorldTest {
protected:
    // Writes the JSON to one fixed file and loads it as the single scene. The file name is why
    // reports start with "SCENE: Test:". Prefabs, levels and base scenes that the JSON names must
    // be written with WriteAsset before this call. The result is null when the JSON cannot be
    // parsed.
    Scene* Load(const std::string& json, std::vector<std::string>* reports = nullptr) {
        auto file = WriteAsset("scenes/Test.json", json);
        world.SetAssetsDir(TempAssets());
        return world.LoadSceneFile(file, LoadMode::Single, reports);
    }
};

TEST_F(SceneFileTest, LoadsObjectsFieldsReferencesAndHierarchy) {
    std::vector<std::string> reports;
    // A refers to "#b" before B appears in the text, and also to itself in squad. References can
    // therefore only be settled once the objects of the scene exist, whatever their order in the
    // file.
    Load(R"({"objects": [
        {"name": "A", "id": "a", "tag": "NPC", "layer": "Enemy",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
         "components": [{"type": "TestSoldier", "health": 55.5, "clip": 12, "callsign": "alpha", "mood": "Angry",
                         "tint": "#ff000080", "partner": "#b", "aimAt": "#b/Transform", "buddy": "#b/TestSoldier",
                         "spots": [{"point": [1, 0, 1], "isUsed": true}, {"point": [2, 0, 2]}],
                         "squad": ["#a", "#b", null]}],
         "children": [{"name": "Child", "active": false}]},
        {"name": "B", "id": "b", "components": [{"type": "TestSoldier", "enabled": false}]}
    ]})", &reports);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    Entity* a = At("A");
    Entity* b = At("B");
    ASSERT_TRUE(a && b);
    auto* s = a->GetComponent<TestSoldier>();
    EXPECT_FLOAT_EQ(s->health, 55.5f);
    EXPECT_EQ(s->clip, 12);
    EXPECT_EQ(s->callsign, "alpha");
    EXPECT_EQ(s->mood, TestMood::Angry);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(s->partner.get(), b);
    EXPECT_EQ(s->aimAt.get(), b->transform());
    EXPECT_EQ(s->buddy.get(), b->GetComponent<TestSoldier>());
    ASSERT_EQ(s->spots.size(), 2u);
    EXPECT_TRUE(s->spots[0].isUsed);
    EXPECT_EQ(s->spots[1].point, Vec3(2, 0, 2));
    EXPECT_EQ(s->squad.size(), 3u);
    // A null entry keeps its place as an empty reference, so the list still has three entries.
    EXPECT_FALSE(s->squad[2]);
    EXPECT_EQ(a->tag, "NPC");
    EXPECT_EQ(a->layer, Layers::Enemy);
    // A single number for scale applies to all three axes, so 2 becomes (2, 2, 2).
    EXPECT_EQ(a->transform()->localScale(), Vec3(2, 2, 2));
    // A turn of 90 degrees about y brings forward onto +x. The tolerance absorbs rounding in the
    // rotation.
    EXPECT_NEAR(a->transform()->forward().x, 1.f, 1e-5);
    ASSERT_EQ(a->transform()->childCount(), 1);
    // The inactive child is reached through its parent's child list, so the check does not depend
    // on whether a search by name sees inactive objects.
    EXPECT_FALSE(a->transform()->GetChild(0)->entity()->activeSelf());
    // "enabled" sits among the component's fields in the JSON but sets the state of the component
    // itself; TestSoldier reflects no such field.
    EXPECT_FALSE(b->GetComponent<TestSoldier>()->enabled());
}

TEST_F(SceneFileTest, EveryContentProblemIsReportedWithItsObjectPathAndTheRestLoads) {
    struct Case {
        const char* what;
        const char* component;   // JSON of one component on /Root/Bad
        const char* expected;    // part of the report
    };
    // Each row holds exactly one mistake, because the loop demands exactly one report per row. The
    // expected text is only a fragment, picked to show that the offending name, value or nested
    // path, such as spots[0].point, is given.
    const Case cases[] = {
        {"unknown type", R"({"type": "NoSuchThing"})", "unknown component type \"NoSuchThing\""},
        {"unknown field", R"({"type": "TestSoldier", "helth": 5})", "unknown field \"helth\" on TestSoldier"},
        {"wrong value type", R"({"type": "TestSoldier", "health": "lots"})", "bad value for TestSoldier.health"},
        {"fraction for an int", R"({"type": "TestSoldier", "clip": 2.5})", "expected a whole number"},
        {"dangling reference", R"({"type": "TestSoldier", "partner": "#ghost"})", "dangling reference \"#ghost\""},
        {"reference to a missing component", R"({"type": "TestSoldier", "buddy": "#root"})", "has no TestSoldier component"},
        {"bad enum name", R"({"type": "TestSoldier", "mood": "Sleepy"})", "one of TestMood (Calm, Angry)"},
        {"bad record field", R"({"type": "TestSoldier", "spots": [{"pont": [1,2,3]}]})", "unknown field \"pont\""},
        {"bad vector", R"({"type": "TestSoldier", "spots": [{"point": [1]}]})", "TestSoldier.spots[0].point"},
        {"missing prefab", R"({"type": "TestSoldier", "grenadeTemplate": "prefabs/nope"})", "prefab \"prefabs/nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by all rows, so it is emptied here; otherwise the count of one error
        // below would include errors from earlier rows.
        log.Clear();
        std::vector<std::string> reports;
        // Fine comes after Bad under the same parent, so finding it with health 7 shows that
        // loading carries on past the broken component.
        std::string json = std::string(R"({"objects": [{"name": "Root", "id": "root", "children": [
            {"name": "Bad", "components": [)") + c.component + R"(]},
            {"name": "Fine", "components": [{"type": "TestSoldier", "health": 7}]}]}]})";
        Load(json, &reports);
        // This has to be an ASSERT because the next lines read reports[0]. The message guards
        // against an empty list too, since the check also fails when there are no reports.
        ASSERT_EQ(reports.size(), 1u) << (reports.empty() ? "no report" : reports[0]);
        EXPECT_NE(reports[0].find("SCENE: Test: /Root/Bad"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.expected), std::string::npos) << reports[0];
        EXPECT_EQ(log.Errors().size(), 1u) << "each report is one error line";
        ASSERT_NE(Entity::Find("Root/Fine"), nullptr);
        EXPECT_FLOAT_EQ(Entity::Find("Root/Fine")->GetComponent<TestSoldier>()->health, 7.f);
    }
}

TEST_F(SceneFileTest, AValueOutsideItsLimitIsReportedAndPlayUsesTheClassValue) {
    struct Case {
        const char* what;
        const char* fields;    // of a TestGauge on /Root/Gauge ("" when the case is elsewhere)
        const char* expected;  // the report, after "/Root/Gauge: "; "" when the values are fine
        // Judges the loaded component and its transform, for accepted rows as well as rejected
        // ones.
        std::function<bool(const TestGauge&, const Transform&)> inPlay;
    };
    // The rows probe both sides of each limit. Width 0 is rejected while 0.001 passes, so Above(0)
    // is strict. With high 3 and low 5, low is rejected and falls back to 0 while high keeps its
    // 3; with both at 1 nothing is reported. In rings only entry 1 is replaced, so the list still
    // has two entries.
    const Case cases[] = {
        {"zero size", R"("width": 0)", "bad value for TestGauge.width: got 0, expected a value above 0; set it above 0 (play uses 2)",
         [](auto& g, auto&) { return g.width == 2.f; }},
        {"negative size", R"("width": -3)", "bad value for TestGauge.width: got -3", [](auto& g, auto&) { return g.width == 2.f; }},
        {"small but positive size", R"("width": 0.001)", "", [](auto& g, auto&) { return g.width == 0.001f; }},
        {"a vector with one zero", R"("box": [1, 0, 1])", "bad value for TestGauge.box: got [1,0,1], expected every coordinate above 0",
         [](auto& g, auto&) { return g.box == Vec3(1, 1, 1); }},
        {"low end above the high end", R"("high": 3, "low": 5)",
         "bad value for TestGauge.low: got 5, expected at most high (3); lower it or raise high (play uses 0)",
         [](auto& g, auto&) { return g.low == 0.f && g.high == 3.f; }},
        {"equal ends", R"("low": 1, "high": 1)", "", [](auto& g, auto&) { return g.low == 1.f; }},
        {"no weight where one is needed", R"("weight": 0)",
         "bad value for TestGauge.weight: got 0, expected a value above 0 while floating is false; set it above 0 or set floating to true",
         [](auto& g, auto&) { return g.weight == 1.f; }},
        {"no weight where none is needed", R"("weight": 0, "floating": true)", "", [](auto& g, auto&) { return g.weight == 0.f; }},
        {"an empty list", R"("marks": [])", "bad value for TestGauge.marks: got [], expected at least one entry; add at least one (play uses [1])",
         [](auto& g, auto&) { return g.marks == std::vector<int>{1}; }},
        {"a record's field", R"("rings": [{"radius": 2}, {"radius": 0}])",
         "bad value for TestGauge.rings[1].radius: got 0, expected a value above 0; set it above 0 (play uses 1)",
         [](auto& g, auto&) { return g.rings.size() == 2 && g.rings[1].radius == 1.f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> reports;
        Load(std::string(R"({"objects": [{"name": "Root", "children": [{"name": "Gauge", "components": [{"type": "TestGauge", )") +
                 c.fields + "}]}]}]}",
             &reports);
        // Tests the first character: an empty string starts with the terminating zero, which
        // selects the branch that expects no report.
        if (*c.expected) {
            ASSERT_EQ(reports.size(), 1u) << (reports.empty() ? "no report" : reports[0]);
            // Joining the path and the expected text means the field's message must follow the
            // object path directly. Searching instead of comparing lets a row leave out the end of
            // the message.
            EXPECT_NE(reports[0].find(std::string("SCENE: Test: /Root/Gauge: ") + c.expected), std::string::npos) << reports[0];
        } else {
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
        Entity* gauge = Entity::Find("Root/Gauge");
        ASSERT_NE(gauge, nullptr);
        // Runs after both branches, so a rejected value must leave a working component behind, not
        // a missing one.
        EXPECT_TRUE(c.inPlay(*gauge->GetComponent<TestGauge>(), *gauge->transform()));
    }
}

TEST_F(SceneFileTest, ZeroScalesOverridesAndLimitsWithoutAFallbackAreReportedToo) {
    // The prefab's scale is 2 so that its fallback differs from the [1,1,1] that an ordinary
    // object falls back to.
    WriteAsset("prefabs/gauge.json", R"({"name": "G", "transform": {"scale": [2, 2, 2]},
        "children": [{"name": "Dial", "components": [{"type": "TestGauge"}]}]})");
    std::vector<std::string> reports;
    // Copy carries two mistakes, one on its own transform and one in an override of a child, and
    // both must be reported. Mirrored is the counterexample: a negative scale is valid and adds no
    // report.
    Load(R"({"objects": [
        {"name": "Flat", "transform": {"scale": [1, 0, 1]}},
        {"name": "Gone", "transform": {"scale": 0}},
        {"name": "Mirrored", "transform": {"scale": [-1, 1, 1]}},
        {"name": "Copy", "prefab": "prefabs/gauge", "transform": {"scale": 0}, "overrides": {"Dial:TestGauge": {"width": -1}}},
        {"name": "Crew", "components": [{"type": "TestCrew"}]}
    ]})", &reports);
    // Reports are matched by position, so these follow the order of the objects in the scene, with
    // Copy's scale ahead of its override. Neighbouring literals without a comma form one entry:
    // there are five entries here.
    const char* expected[] = {
        "/Flat: bad value for transform.scale: got [1,0,1], expected no coordinate 0; use a value other than 0 "
        "(a negative one mirrors) (play keeps [1,1,1])",
        "/Gone: bad value for transform.scale: got [0,0,0]",
        "/Copy: bad value for transform.scale: got [0,0,0], expected no coordinate 0; use a value other than 0 "
        "(a negative one mirrors) (play keeps [2,2,2])",
        "/Copy/Dial: bad value for TestGauge.width: got -1",
        "/Crew: bad value for TestCrew.posts: got [], expected at least one entry; add at least one",
    };
    // Stops the test on a mismatch, since the loop below uses the number of reports to index
    // expected.
    ASSERT_EQ(reports.size(), std::size(expected));
    for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_NE(reports[i].find(expected[i]), std::string::npos) << reports[i];
    EXPECT_EQ(reports.back().find("play uses"), std::string::npos) << "no class value keeps the limit: " << reports.back();
    EXPECT_EQ(At("Flat")->transform()->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(At("Mirrored")->transform()->localScale(), Vec3(-1, 1, 1));
    EXPECT_EQ(At("Copy")->transform()->localScale(), Vec3(2, 2, 2));
    // The override asked for -1, so the width goes back to the value of 2 that the prefab's gauge
    // has.
    EXPECT_FLOAT_EQ(At("Copy")->transform()->Find("Dial")->GetComponent<TestGauge>()->width, 2.f);
}

TEST_F(SceneFileTest, ObjectLevelProblemsAreReportedToo) {
    std::vector<std::string> reports;
    // X has two mistakes and Y one. The repeated id is charged to the second object that uses it,
    // so X's own id draws no report.
    Load(R"({"objects": [{"name": "X", "layer": "Nowhere", "colour": 3, "id": "x"}, {"name": "Y", "id": "x"}]})", &reports);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("/X: bad value for layer"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("/X: unknown key \"colour\""), std::string::npos) << reports[1];
    EXPECT_NE(reports[2].find("/Y: id \"x\" is used twice"), std::string::npos) << reports[2];
}

TEST_F(SceneFileTest, BrokenJsonIsReportedAndLoadsNothing) {
    std::vector<std::string> reports;
    // The text stops in the middle of an object, so it cannot be parsed at all. Unlike the content
    // problems above, this yields no scene.
    EXPECT_EQ(Load(R"({"objects": [ {"name": )", &reports), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot load"), std::string::npos);
}

TEST_F(SceneFileTest, PrefabInstancesCopyTheTemplateWithOverrides) {
    // A prefab file holds one root object, not an "objects" list. Its "#gun" refers to an id
    // inside the same file, and the file is placed several times below without the repeated ids
    // being reported.
    WriteAsset("prefabs/trooper.json", R"({"name": "Trooper", "id": "self", "components": [
        {"type": "TestSoldier", "health": 80, "partner": "#gun"}],
      "children": [{"name": "Gun", "id": "gun", "components": [{"type": "TestSoldier", "clip": 5}]}]})");
    std::vector<std::string> reports;
    // An override key is a component type for the root, or a child's path, a colon and the type,
    // as in "Gun:TestSoldier". "prefabs/trooper" and the short "trooper" both find the same file.
    Load(R"({"objects": [
        {"prefab": "prefabs/trooper", "name": "T1", "transform": {"position": [5, 0, 0]},
         "overrides": {"TestSoldier": {"health": 20}, "Gun:TestSoldier": {"clip": 9}}},
        {"prefab": "trooper", "name": "T2"},
        {"prefab": "trooper"},
        {"name": "Boss", "components": [{"type": "TestSoldier", "grenadeTemplate": "prefabs/trooper"}]}
    ]})", &reports);
    ASSERT_TRUE(reports.empty()) << reports.front();
    Entity* t1 = At("T1");
    Entity* t2 = At("T2");
    ASSERT_TRUE(t1 && t2);
    auto* s1 = t1->GetComponent<TestSoldier>();
    EXPECT_FLOAT_EQ(s1->health, 20.f);
    // T2 comes from the same prefab and still has 80, so T1's override to 20 changed only T1's
    // copy.
    EXPECT_FLOAT_EQ(t2->GetComponent<TestSoldier>()->health, 80.f);
    EXPECT_EQ(t1->transform()->Find("Gun")->GetComponent<TestSoldier>()->clip, 9);
    EXPECT_EQ(s1->partner.get(), t1->transform()->Find("Gun")->entity()) << "inner references point into the copy";
    EXPECT_EQ(t1->transform()->position(), Vec3(5, 0, 0));
    EXPECT_NE(Entity::Find("Trooper/Gun"), nullptr) << "an instance given no name keeps the prefab's";
    // The reference leads to a real entity built from the prefab file, although no object in this
    // scene places it under Boss.
    Entity* tpl = At("Boss")->GetComponent<TestSoldier>()->grenadeTemplate.get();
    ASSERT_NE(tpl, nullptr);
    EXPECT_FALSE(tpl->activeInHierarchy()) << "templates never take part in play";
}

TEST_F(SceneFileTest, ASceneReachesIntoAPlacedLevelByTheIdsOfTheLevelFile) {
    // Two copies of one level file, and two objects with the same id "spot" in different
    // children: each "#copy.id" lands in its own copy, at the object that has that id.
    WriteAsset("levels/yard.json", R"({"name": "Yard", "components": [{"type": "TestSoldier", "partner": "#spot"}],
      "children": [{"name": "Spots", "children": [{"name": "Spot"}, {"name": "Spot", "id": "spot"}]},
                   {"name": "Gate", "id": "gate", "components": [{"type": "TestSoldier"}]}]})");
    std::vector<std::string> reports;
    // In "#b.gate/TestSoldier", b is the id given to the placed copy, gate is an id inside the
    // level file, and the part after the slash picks the component. A's override points into B,
    // which comes later in the list.
    Load(R"({"objects": [
        {"prefab": "levels/yard", "name": "A", "id": "a", "overrides": {"TestSoldier": {"buddy": "#b.gate/TestSoldier"}}},
        {"prefab": "levels/yard", "name": "B", "id": "b"},
        {"name": "Air", "components": [{"type": "TestSoldier", "squad": ["#a.spot", "#b.spot"], "aimAt": "#b.gate/Transform"}]}
    ]})", &reports);
    ASSERT_TRUE(reports.empty()) << reports.front();
    Entity* a = At("A");
    Entity* b = At("B");
    auto* air = At("Air")->GetComponent<TestSoldier>();
    ASSERT_EQ(air->squad.size(), 2u);
    // Child 0 is Spots and its child 1 is the second Spot. Positions are used because both
    // children have the same name, so a lookup by name could not tell them apart.
    EXPECT_EQ(air->squad[0].get(), a->transform()->GetChild(0)->GetChild(1)->entity()) << "the second Spot has the id";
    EXPECT_EQ(air->squad[1].get(), b->transform()->GetChild(0)->GetChild(1)->entity());
    EXPECT_EQ(air->aimAt.get(), b->transform()->Find("Gate"));
    EXPECT_EQ(a->GetComponent<TestSoldier>()->buddy.get(), b->transform()->Find("Gate")->GetComponent<TestSoldier>());
    // B has no override, so this is the level file's own "#spot", settled inside B's copy and not
    // A's.
    EXPECT_EQ(b->GetComponent<TestSoldier>()->partner.get(), b->transform()->GetChild(0)->GetChild(1)->entity());

    // Every way a reference into a copy can be wrong is named.
    reports.clear();
    // Three references fail at different steps: a is a copy but has no such id inside, plain
    // exists but was not placed from a prefab, and zz does not exist at all.
    Load(R"({"objects": [
        {"prefab": "levels/yard", "name": "A", "id": "a"},
        {"name": "Plain", "id": "plain"},
        {"name": "Air", "components": [{"type": "TestSoldier", "partner": "#a.nowhere", "aimAt": "#plain.x/Transform",
                                        "squad": ["#zz.spot"]}]}
    ]})", &reports);
    // The reports are joined into one text so that the checks do not depend on their order.
    std::string all;
    for (auto& r : reports) all += r + "\n";
    EXPECT_NE(all.find("levels/yard has no object with the id \"nowhere\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"plain\" is not a placed prefab"), std::string::npos) << all;
    EXPECT_NE(all.find("no object has the id \"zz\""), std::string::npos) << all;
}

TEST_F(SceneFileTest, ASceneBuiltOnAnotherIsTheBaseWithItsOwnObjectsAndOverrides) {
    // Guard has no id and so cannot be named in the variant's overrides; it serves as the
    // untouched object.
    WriteAsset("scenes/Day.json", R"({"settings": {"gravity": [0, -9, 0], "mood": "calm"}, "objects": [
        {"name": "Boss", "id": "boss", "components": [{"type": "TestSoldier", "health": 80}],
         "children": [{"name": "Gun", "components": [{"type": "TestSoldier", "clip": 5}]}]},
        {"name": "Guard", "components": [{"type": "TestSoldier"}]}]})");
    std::vector<std::string> reports;
    // "Day" finds scenes/Day.json. Overrides are grouped by the id of a base object, and inside
    // each group the keys take the same form as for prefabs. Settings merge key by key: mood is
    // replaced while gravity comes through from the base.
    Load(R"({"base": "Day", "settings": {"mood": "grim"}, "objects": [{"name": "Extra", "id": "extra"}],
             "overrides": {"boss": {"TestSoldier": {"health": 200, "partner": "#extra"}, "Gun:TestSoldier": {"clip": 9}}}})",
         &reports);
    ASSERT_TRUE(reports.empty()) << reports.front();
    auto* boss = At("Boss")->GetComponent<TestSoldier>();
    EXPECT_FLOAT_EQ(boss->health, 200.f);
    EXPECT_EQ(boss->partner.get(), At("Extra")) << "an override may point at the variant's own objects";
    EXPECT_EQ(At("Boss")->transform()->Find("Gun")->GetComponent<TestSoldier>()->clip, 9);
    EXPECT_FLOAT_EQ(At("Guard")->GetComponent<TestSoldier>()->health, 100.f) << "what is not overridden stays";
    EXPECT_EQ(world.sceneSettings(Scenes::Active()).find("mood")->asString(), "grim");
    EXPECT_TRUE(world.sceneSettings(Scenes::Active()).find("gravity")) << "the base's other settings stay";

    // Mistakes are named: a missing base, an unknown id, a scene built on itself.
    reports.clear();
    WriteAsset("scenes/Loop.json", R"({"base": "Loop"})");
    // Both mistakes must come out of one load, so an unreadable base does not stop the overrides
    // from being checked.
    Load(R"({"base": "Nowhere", "overrides": {"ghost": {"TestSoldier": {"health": 1}}}})", &reports);
    std::string all;
    for (auto& r : reports) all += r + "\n";
    EXPECT_NE(all.find("\"base\" \"Nowhere\" cannot be read"), std::string::npos) << all;
    EXPECT_NE(all.find("override of \"ghost\": no object has that id"), std::string::npos) << all;
    reports.clear();
    // Loop names itself as its base, so following the chain would never end on its own. The load
    // has to give up at a depth limit and say so in its first report.
    Load(R"({"base": "Loop"})", &reports);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.front().find("too deep"), std::string::npos) << reports.front();
}

TEST_F(SceneFileTest, SceneLoadingByNameBuildPositionAndAsync) {
    // The order of "scenes" gives the build positions, so First is 0 and Second is 1. An alias
    // maps another spelling to a listed scene.
    WriteAsset("build.json", R"({"scenes": ["First", "Second"], "aliases": {"SECOND": "Second"}})");
    WriteAsset("scenes/First.json", R"({"objects": [{"name": "one"}]})");
    WriteAsset("scenes/Second.json", R"({"objects": [{"name": "two"}]})");
    // This test does not go through the Load helper, so it has to point the world at the temporary
    // assets itself before asking for scenes by name or position.
    world.SetAssetsDir(TempAssets());
    std::vector<std::string> events;
    world.SetTraceSink([&](const std::string& e, const Value& f) {
        // Other trace events are skipped, so the exact comparison near the end covers scene events
        // alone.
        if (e.starts_with("scene_")) events.push_back(e + ":" + f.find("scene")->asString());
    });
    Scenes::Load(0);
    StepFrames(1);
    EXPECT_NE(Entity::Find("one"), nullptr);
    EXPECT_EQ(Scenes::Active()->buildIndex(), 0);

    // Goes through the alias, and the additive mode keeps First loaded, which gives two scenes.
    Scenes::Load("SECOND", LoadMode::Additive);
    StepFrames(1);
    EXPECT_NE(Entity::Find("one"), nullptr);
    EXPECT_NE(Entity::Find("two"), nullptr);
    EXPECT_EQ(Scenes::Count(), 2);

    auto op = Scenes::LoadAsync("First");
    bool completed = false;
    // Stores isDone instead of plain true, so the test also proves that the operation is already
    // marked done when the callback runs.
    op->OnCompleted([&](SceneLoad& o) { completed = o.isDone; });
    // Starts below zero so that a first progress of 0 passes the check that progress does not go
    // down.
    float last = -1.f;
    int frames = 0;
    // The cap of 100 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!op->isDone && frames < 100) {
        StepFrames(1);
        EXPECT_GE(op->progress, last);
        last = op->progress;
        ++frames;
    }
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_GT(frames, 1) << "an asynchronous load spans frames";
    EXPECT_EQ(Entity::Find("two"), nullptr) << "a single load replaces the loaded scenes";
    // Both old scenes are unloaded, in the order they were loaded, before the new one is
    // announced. First is among them: loading it again replaces the loaded copy instead of keeping
    // it.
    EXPECT_EQ(events, (std::vector<std::string>{"scene_loaded:First", "scene_loaded:Second", "scene_unloaded:First",
                                                "scene_unloaded:Second", "scene_loaded:First"}));

    // The unknown name is logged as a problem, and "one" must survive, so the old scene may not be
    // unloaded before the new name has been found.
    Scenes::Load("Nowhere");
    StepFrames(1);
    EXPECT_TRUE(log.Contains("no scene named \"Nowhere\""));
    EXPECT_NE(Entity::Find("one"), nullptr) << "a failed load leaves the world as it was";
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {
class TestSensor : public Behaviour {
public:
    LayerMask mask;
    // This field shares its name with the JSON key that usually gives a component's class.
    std::string type = "plain";
};
VORNEK_REFLECT(TestSensor, FIELD(mask), FIELD(type));

TEST_F(SceneFileTest, AClassWithAFieldCalledTypeIsNamedByComponent) {
    std::vector<std::string> reports;
    // With "component" naming the class, "type" is read as the ordinary field and "radial" reaches
    // it.
    Load(R"({"objects": [{"name": "S", "components": [{"component": "TestSensor", "type": "radial"}]}]})", &reports);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(At("S")->GetComponent<TestSensor>()->type, "radial");
}

TEST_F(SceneFileTest, LayerMasksReadFromNamesNumbersAndWords) {
    struct Case { const char* json; std::uint32_t bits; bool ok; };
    // Names set one bit per layer and are combined, while a number is taken as the bits
    // themselves: 5 is binary 101, so bits 0 and 2. An unknown name or a negative number is
    // reported and leaves all bits set.
    const Case cases[] = {
        {R"(["Player", "Enemy"])", (1u << Layers::Player) | (1u << Layers::Enemy), true},
        {"5", 5u, true},
        {R"("Nothing")", 0u, true},
        {R"("Everything")", 0xFFFFFFFFu, true},
        {R"(["Nowhere"])", 0xFFFFFFFFu, false},
        {"-1", 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> reports;
        // The mask text is inserted as it stands, so a row that means a JSON string must bring its
        // own quotes.
        Load(std::string(R"({"objects": [{"name": "S", "components": [{"type": "TestSensor", "mask": )") + c.json + "}]}]}", &reports);
        // "Everything" and the rejected rows end with the same bits, so only the presence of a
        // report tells them apart.
        EXPECT_EQ(reports.empty(), c.ok);
        EXPECT_EQ(At("S")->GetComponent<TestSensor>()->mask.value, c.bits);
    }
}
}  // namespace
}  // namespace vk::test
