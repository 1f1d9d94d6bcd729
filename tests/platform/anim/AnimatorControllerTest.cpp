// Animator files: each content problem is one report naming the file, the place and the
// fault; what is sound still loads. Clip libraries, asset paths and the scene-file field.
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/runtime/Scene.h"

namespace vk::test {
namespace {

// Checks how controller content is judged, first from JSON strings and then from files in a
// temporary assets folder. ReportsFor parses a string, builds a controller under a fixed path and
// returns the reports, so a table of cases can compare their text. The file-based test goes
// through CheckAnimatorFile, Load and a scene load instead. Those share a controller cache, so
// that test clears it before its first load and again at the end, and it rewrites a library midway
// to see the new content picked up.
std::vector<std::string> ReportsFor(const std::string& json, std::shared_ptr<AnimatorController>* out = nullptr) {
    Value v;
    std::string err;
    EXPECT_TRUE(Value::Parse(json, v, err)) << err;
    std::vector<std::string> reports;
    auto c = AnimatorController::FromValue(v, "animators/bad.json", reports);
    if (out) *out = c;
    return reports;
}

TEST(AnimatorControllerContent, EachProblemIsOneReportNamingWhereAndWhat) {
    // Every case wraps one fault into an otherwise sound controller.
    auto wrap = [](const std::string& params, const std::string& clips, const std::string& states, const std::string& transitions) {
        // Each fragment lands after the last element of its list, so a non-empty one must begin
        // with a comma, and an empty one leaves the JSON valid. The base adds no report of its
        // own, or the count of one below would fail.
        return R"({ "parameters": [ { "name": "Run", "type": "bool" }, { "name": "Speed", "type": "float" }, { "name": "Hit", "type": "trigger" })" +
               params + R"( ], "clips": [ { "name": "Idle", "length": 1, "tracks": { "Hips": { "position": [[0, [0, 1, 0]]] } } })" + clips +
               R"( ], "layers": [ { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Run" } )" + states +
               R"( ], "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "param": "Run", "mode": "If" } ] } )" +
               transitions + "] } ] }";
    };
    // Every string in expect must occur somewhere in the single report; their order does not
    // matter.
    struct Case { const char* what; std::string json; std::vector<std::string> expect; };
    // Indices in the expected texts count from 0: with keys at 0.5 and then 0.2, the fault is on
    // key 1, the second one. The other numbers sit just as plainly outside their rule, such as a
    // key at 2 in a clip of length 1, or an event at 1.5 where 1 is the end of the state.
    const Case cases[] = {
        {"condition on an unknown parameter", wrap("", "", "", R"(, { "from": "Run", "to": "Idle", "conditions": [ { "param": "Rnu", "mode": "If" } ] })"),
         {"transition Run -> Idle", "no parameter \"Rnu\""}},
        {"mode that does not fit the type", wrap("", "", "", R"(, { "from": "Run", "to": "Idle", "conditions": [ { "param": "Speed", "mode": "If" } ] })"),
         {"transition Run -> Idle", "mode If does not apply to float parameter \"Speed\""}},
        {"comparison without a threshold", wrap("", "", "", R"(, { "from": "Run", "to": "Idle", "conditions": [ { "param": "Speed", "mode": "Greater" } ] })"),
         {"needs a \"threshold\""}},
        {"unknown target state", wrap("", "", "", R"(, { "from": "Idle", "to": "Fly", "conditions": [ { "param": "Hit", "mode": "If" } ] })"),
         {"transition Idle -> Fly", "\"to\" \"Fly\" is not a state"}},
        {"no conditions and no exit time", wrap("", "", "", R"(, { "from": "Run", "to": "Idle" })"),
         {"transition Run -> Idle", "neither conditions nor an exit time"}},
        {"state naming an unknown clip", wrap("", "", R"(, { "name": "Jump", "clip": "Jmup" })", ""),
         {"state \"Jump\"", "no clip \"Jmup\""}},
        {"speed parameter of the wrong type", wrap("", "", R"(, { "name": "Walk", "speedParameter": "Run" })", ""),
         {"state \"Walk\"", "must be a float parameter"}},
        {"event outside the state", wrap("", "", R"(, { "name": "Shoot", "events": [ { "time": 1.5, "function": "Fire" } ] })", ""),
         {"state \"Shoot\", events[0]", "normalized time from 0 to 1"}},
        {"keys out of order", wrap("", R"(, { "name": "Bob", "length": 1, "tracks": { "Head": { "rotation": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]] } } })", "", ""),
         {"clip \"Bob\", track \"Head\" rotation key 1", "increasing time"}},
        {"key past the clip's end", wrap("", R"(, { "name": "Bob", "length": 1, "tracks": { "Head": { "scale": [[2, [1, 1, 1]]] } } })", "", ""),
         {"clip \"Bob\"", "outside the clip"}},
        {"parameter with a default of another type", wrap(R"(, { "name": "Count", "type": "int", "default": 1.5 })", "", "", ""),
         {"parameter \"Count\"", "whole number"}},
        {"parameter of an unknown type", wrap(R"(, { "name": "Where", "type": "vector" })", "", "", ""),
         {"parameter \"Where\"", "float, int, bool or trigger"}},
        {"parameter declared twice", wrap(R"(, { "name": "Run", "type": "bool" })", "", "", ""), {"parameter \"Run\"", "declared twice"}},
        {"misspelt key", wrap("", "", R"(, { "name": "Dash", "clp": "Idle" })", ""), {"state \"Dash\"", "unknown key \"clp\""}},
    };
    for (auto& c : cases) {
        std::shared_ptr<AnimatorController> ctl;
        auto reports = ReportsFor(c.json, &ctl);
        // Stops the test on a wrong count, because the checks below read reports[0]. The message
        // shows up to two reports, enough to see which extra one appeared.
        ASSERT_EQ(reports.size(), 1u) << c.what << (reports.empty() ? "" : ": " + reports[0] + (reports.size() > 1 ? " | " + reports[1] : ""));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The path is the one ReportsFor passes in.
        EXPECT_EQ(reports[0].rfind("ANIM: animators/bad.json: ", 0), 0u) << reports[0];
        for (auto& e : c.expect) EXPECT_NE(reports[0].find(e), std::string::npos) << c.what << ": " << reports[0];
        // The rest still loads: both states and the sound transition.
        ASSERT_NE(ctl, nullptr) << c.what;
        // At least, not exactly: a case that adds a faulty state passes whether that state is kept
        // or dropped.
        EXPECT_GE(ctl->layers()[0].states.size(), 2u) << c.what;
        EXPECT_GE(ctl->layers()[0].transitions.size(), 1u) << c.what;
    }

    // Nothing usable at all: no controller.
    std::shared_ptr<AnimatorController> none;
    // The empty parameter list is no fault here; the one report is about the layers.
    auto reports = ReportsFor(R"({ "parameters": [] })", &none);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("non-empty \"layers\""), std::string::npos);
}

TEST_F(AnimTest, ClipLibrariesPathsAndTheSceneField) {
    // The heights tell the clips apart: the library's "Crouch" puts the hips at 0.5, while the one
    // in guard.json below puts them at 0.25.
    WriteAsset("animators/lib_clips.json", R"({ "clips": [
        { "name": "Idle", "length": 1, "tracks": { "Hips": { "position": [[0, [0, 1, 0]]] } } },
        { "name": "Crouch", "length": 1, "tracks": { "Hips": { "position": [[0, [0, 0.5, 0]]] } } } ] })");
    WriteAsset("animators/guard.json", R"({ "clipsFrom": "lib_clips",
        "clips": [ { "name": "Crouch", "length": 1, "tracks": { "Hips": { "position": [[0, [0, 0.25, 0]]] } } } ],
        "layers": [ { "name": "Base", "states": [ { "name": "Low", "clip": "Crouch" }, { "name": "Idle", "clip": "Idle" } ] } ] })");
    WriteAsset("animators/broken.json", R"({ "clipsFrom": "nowhere", "layers": [ { "name": "Base", "states": [ { "name": "A", "clip": "Idle" } ] } ] })");
    // No file is written for "animators/ghost", so that object's controller cannot load. Guard
    // gets a "Hips" child because the clips' tracks need a bone of that name.
    WriteAsset("scenes/Yard.json", R"({ "objects": [
        { "name": "Guard", "components": [ { "type": "Animator", "controller": "animators/guard" } ],
          "children": [ { "name": "Hips" } ] },
        { "name": "Ghost", "components": [ { "type": "Animator", "controller": "animators/ghost" } ] } ] })");
    world.SetAssetsDir(TempAssets());
    // Drops controllers cached earlier, so the loads below read the files just written.
    AnimatorController::ClearCache();

    std::vector<std::string> reports;
    // Redefining a library clip is an override, not a duplicate, so guard.json passes without a
    // report.
    EXPECT_TRUE(CheckAnimatorFile(TempAssets() / "animators/guard.json", reports));
    // A file with only clips passes here, though FromValue reports missing layers in the test
    // above.
    EXPECT_TRUE(CheckAnimatorFile(TempAssets() / "animators/lib_clips.json", reports));
    // The streamed reports[0] is evaluated only when the check fails, and then there is a first
    // element.
    EXPECT_TRUE(reports.empty()) << reports[0];
    EXPECT_FALSE(CheckAnimatorFile(TempAssets() / "animators/broken.json", reports));
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("clip library \"nowhere\""), std::string::npos) << reports[0];

    // Paths that leave the assets folder are refused.
    for (const char* bad : {"/etc/passwd", "../outside", "animators/../../x", ""}) {
        reports.clear();
        EXPECT_EQ(AnimatorController::Load(bad, &reports), nullptr) << bad;
        EXPECT_EQ(reports.size(), 1u) << bad;
    }

    // One controller per file, shared.
    EXPECT_EQ(AnimatorController::Load("animators/guard"), AnimatorController::Load("guard.json"));

    // Removes the report left by the last refused path, which would spoil the count below.
    reports.clear();
    Scene* yard = world.LoadSceneFile(TempAssets() / "scenes/Yard.json", LoadMode::Single, &reports);
    // A controller that fails to load costs a report, not the whole scene.
    ASSERT_NE(yard, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("animators/ghost.json"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("Ghost"), std::string::npos) << "the scene's report names the object: " << reports[0];

    auto* guard = At("Guard")->GetComponent<Animator>();
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->controller, nullptr);
    // The stored path has no ".json" extension.
    EXPECT_EQ(guard->controller->path(), "animators/guard");
    // The layer names no default state, so it starts in "Low", the first one listed, which plays
    // "Crouch".
    StepFrames(1);
    // The controller's own "Crouch" replaces the library's.
    EXPECT_FLOAT_EQ(At("Guard/Hips")->transform()->localPosition().y, 0.25f);
    // "Idle" exists only in the library, so a height of 1 shows that its clips were taken in. The
    // pose reaches the transform on the next frame, hence the step before the check.
    guard->Play("Idle", 0, 0.f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(At("Guard/Hips")->transform()->localPosition().y, 1.f);

    // A library is parsed once a run, yet every controller taking clips from it hears of its
    // problems, and a library rewritten on disk is read again.
    WriteAsset("animators/scout.json", R"({ "clipsFrom": "lib_clips", "layers": [ { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })");
    // The new "Idle" starts at height 2 instead of 1, which marks the fresh version, and its
    // second key at 3 lies past the length of 1. "Crouch" is gone, but guard.json has its own.
    WriteAsset("animators/lib_clips.json", R"({ "clips": [
        { "name": "Idle", "length": 1, "tracks": { "Hips": { "position": [[0, [0, 2, 0]], [3, [0, 0, 0]]] } } } ] })");
    for (const char* user : {"guard", "scout"}) {
        // Cleared for each user, so that the second must get its own copy of the report rather
        // than be counted with the first.
        reports.clear();
        EXPECT_FALSE(CheckAnimatorFile(TempAssets() / "animators" / (std::string(user) + ".json"), reports)) << user;
        ASSERT_EQ(reports.size(), 1u) << user;
        // The report names the library file, where the fault is, not the controller that uses it.
        EXPECT_NE(reports[0].find("animators/lib_clips.json: clip \"Idle\", track \"Hips\" position key 1"), std::string::npos) << reports[0];
    }
    // This test has not called Load for scout before, so the controller comes from the rewritten
    // library.
    auto scout = AnimatorController::Load("animators/scout", &reports);
    ASSERT_NE(scout, nullptr);
    // The index must be checked before the cast below: a negative one would turn into a huge
    // std::size_t.
    ASSERT_GE(scout->FindClip("Idle"), 0);
    // Key 0 survives although key 1 of the same track was reported.
    EXPECT_FLOAT_EQ(scout->clips()[std::size_t(scout->FindClip("Idle"))].tracks[0].position.keys[0].value.y, 2.f);
    // Keeps controllers built from this test's files out of later tests.
    AnimatorController::ClearCache();
}

}  // namespace
}  // namespace vk::test
