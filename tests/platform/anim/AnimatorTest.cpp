// Animator behaviour as scripts see it: parameters, transitions, triggers, exit times,
// events, layers, Play, time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vk::test {
namespace {

// Records the animation events it receives, in order (outside itself: one event removes it).
std::vector<std::string> g_calls;
class AnimEventProbe : public Behaviour {
public:
    void Mark(int n) { g_calls.push_back("Mark" + std::to_string(n)); }
    void Ping() { g_calls.push_back("Ping"); }
    void SelfDestruct() { g_calls.push_back("SelfDestruct"); Object::Destroy(entity()); }
};
VORNEK_REFLECT(AnimEventProbe, METHOD(Mark), METHOD(Ping), METHOD(SelfDestruct));

// Hips height tells the playing clip: Idle 1, Run 2, Hop 3 (constant over each clip).
const char* kLocomotion = R"({
  "parameters": [
    { "name": "Run", "type": "bool" }, { "name": "Speed", "type": "float", "default": 1 },
    { "name": "MoveState", "type": "int" }, { "name": "Jump", "type": "trigger" }
  ],
  "clips": [
    { "name": "Idle", "length": 1, "loop": true, "tracks": { "Hips": { "position": [[0, [0, 1, 0]], [1, [0, 1, 0]]] } } },
    { "name": "Run",  "length": 1, "loop": true, "tracks": { "Hips": { "position": [[0, [0, 2, 0]], [1, [0, 2, 0]]] } } },
    { "name": "Hop",  "length": 0.5, "tracks": { "Hips": { "position": [[0, [0, 3, 0]], [0.5, [0, 3, 0]]] } } }
  ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle",
    "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Run", "clip": "Run", "speedParameter": "Speed" },
                { "name": "Hop", "clip": "Hop", "tag": "Air" }, { "name": "HopB", "clip": "Hop" } ],
    "transitions": [
      { "from": "Idle", "to": "Run", "conditions": [ { "param": "Run", "mode": "If" } ], "duration": 0.25 },
      { "from": "Run", "to": "Idle", "conditions": [ { "param": "Run", "mode": "IfNot" } ], "duration": 0.25 },
      { "from": "Idle", "to": "Hop", "conditions": [ { "param": "Jump", "mode": "If" } ], "duration": 0 },
      { "from": "Idle", "to": "HopB", "conditions": [ { "param": "Jump", "mode": "If" } ], "duration": 0 },
      { "from": "Hop", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0 },
      { "from": "HopB", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0 }
    ] } ]
})";

TEST_F(AnimTest, ParameterTypesAreKeptApartAndUnknownNamesLogOnce) {
    Body b = MakeBody(kLocomotion);
    Animator& a = *b.animator;
    a.SetInteger("MoveState", 2);
    a.SetFloat("Speed", 1.5f);
    a.SetBool("Run", true);
    log.Clear();

    // Each wrong-typed call changes nothing and names the right setter.
    struct Case { const char* what; std::function<void()> call; const char* expect; };
    const Case cases[] = {
        {"float into int", [&] { a.SetFloat("MoveState", 7.f); }, "use SetInteger"},
        {"int into float", [&] { a.SetInteger("Speed", 9); }, "use SetFloat"},
        {"bool into float", [&] { a.SetBool("Speed", false); }, "use SetFloat"},
        {"trigger into bool", [&] { a.SetTrigger("Run"); }, "use SetBool"},
        {"int into bool", [&] { a.SetInteger("Run", 0); }, "use SetBool"},
    };
    for (auto& c : cases) {
        log.Clear();
        c.call();
        c.call();
        ASSERT_EQ(log.Errors().size(), 1u) << c.what;
        EXPECT_NE(log.Errors()[0].find(c.expect), std::string::npos) << c.what << ": " << log.Errors()[0];
    }
    EXPECT_EQ(a.GetInteger("MoveState"), 2);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(a.GetBool("Run"));
    EXPECT_FALSE(a.GetBool("Jump"));

    // Unknown names: one line for the name however often it is used; getters read 0.
    log.Clear();
    for (int i = 0; i < 3; ++i) {
        a.SetFloat("Sped", 3.f);
        EXPECT_FLOAT_EQ(a.GetFloat("Sped"), 0.f);
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("no parameter \"Sped\""), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("Body"), std::string::npos) << "the line names the object";

    // A trigger answers to SetBool/GetBool: it is a bool that transitions clear.
    log.Clear();
    a.SetBool("Jump", true);
    EXPECT_TRUE(a.GetBool("Jump"));
    a.SetBool("Jump", false);
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AnimTest, BoolTransitionCrossfadesThenChangesState) {
    Body b = MakeBody(kLocomotion);
    Animator& a = *b.animator;
    StepFrames(2);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));
    EXPECT_FLOAT_EQ(b.hips->localPosition().y, 1.f);

    a.SetBool("Run", true);
    StepFrames(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentState(0).Is("Idle")) << "the state changes only when the crossfade ends";
    EXPECT_TRUE(a.NextState(0).Is("Run"));
    EXPECT_TRUE(a.NextState(0).Is("Base Layer.Run"));
    EXPECT_NEAR(b.hips->localPosition().y, 1.f + (1.f / 60.f) / 0.25f, 1e-3f);

    StepFrames(6);  // 7/60 s into 0.25 s: about half way
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_GT(b.hips->localPosition().y, 1.4f);
    EXPECT_LT(b.hips->localPosition().y, 1.6f);

    StepFrames(10);  // 17/60 s > 0.25 s
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentState(0).Is("Run"));
    EXPECT_FALSE(a.NextState(0).Is("Run"));
    EXPECT_FLOAT_EQ(b.hips->localPosition().y, 2.f);

    // The Run state's speed parameter drives its clock.
    a.SetFloat("Speed", 0.f);
    float t = a.CurrentState(0).normalizedTime;
    StepFrames(10);
    EXPECT_FLOAT_EQ(a.CurrentState(0).normalizedTime, t);
    a.SetFloat("Speed", 2.f);
    StepFrames(30);
    EXPECT_NEAR(a.CurrentState(0).normalizedTime, t + 1.f, 1e-3f);
    EXPECT_NEAR(a.CurrentState(0).length, 0.5f, 1e-5f);
}

TEST_F(AnimTest, TriggerIsSpentByExactlyOneTransition) {
    Body b = MakeBody(kLocomotion);
    Animator& a = *b.animator;
    StepFrames(1);
    a.SetTrigger("Jump");
    StepFrames(1);
    // Two transitions out of Idle test the trigger: the first in file order takes it.
    EXPECT_TRUE(a.CurrentState(0).Is("Hop"));
    EXPECT_TRUE(a.CurrentState(0).IsTag("Air"));
    EXPECT_FALSE(a.GetBool("Jump")) << "the transition spent the trigger";
    EXPECT_FLOAT_EQ(b.hips->localPosition().y, 3.f);

    // Back in Idle after the hop, nothing hops again: the trigger was used once.
    StepFrames(40);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));
    StepFrames(40);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));

    // A trigger set where no transition tests it waits until one can use it.
    a.SetBool("Run", true);
    StepFrames(30);
    ASSERT_TRUE(a.CurrentState(0).Is("Run"));
    a.SetTrigger("Jump");
    StepFrames(10);
    EXPECT_TRUE(a.GetBool("Jump"));
    a.SetBool("Run", false);
    StepFrames(20);  // crossfade back to Idle, then the waiting trigger fires
    EXPECT_TRUE(a.CurrentState(0).Is("Hop") || a.CurrentState(0).Is("Idle"));
    EXPECT_FALSE(a.GetBool("Jump"));

    // ResetTrigger withdraws a trigger before anything uses it.
    StepFrames(60);
    a.SetBool("Run", true);
    StepFrames(30);
    a.SetTrigger("Jump");
    a.ResetTrigger("Jump");
    a.SetBool("Run", false);
    StepFrames(40);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));
}

TEST_F(AnimTest, TriggerUsedByOneLayerIsGoneForTheNext) {
    Body b = MakeBody(R"({
      "parameters": [ { "name": "Hit", "type": "trigger" } ],
      "layers": [
        { "name": "A", "states": [ { "name": "Calm" }, { "name": "Flinch" } ],
          "transitions": [ { "from": "Any", "to": "Flinch", "conditions": [ { "param": "Hit", "mode": "If" } ], "duration": 0 } ] },
        { "name": "B", "states": [ { "name": "Calm" }, { "name": "Flinch" } ],
          "transitions": [ { "from": "Any", "to": "Flinch", "conditions": [ { "param": "Hit", "mode": "If" } ], "duration": 0 } ] } ] })");
    Animator& a = *b.animator;
    a.SetTrigger("Hit");
    StepFrames(1);
    EXPECT_TRUE(a.CurrentState(0).Is("Flinch"));
    EXPECT_TRUE(a.CurrentState(1).Is("Calm"));
    // An "Any" transition does not restart the state it leads to.
    float t = a.CurrentState(0).normalizedTime;
    a.SetTrigger("Hit");
    StepFrames(1);
    EXPECT_TRUE(a.CurrentState(1).Is("Flinch")) << "layer A could not use it, so layer B did";
    EXPECT_GT(a.CurrentState(0).normalizedTime, t);
}

TEST_F(AnimTest, ExitTimeTransitions) {
    Body b = MakeBody(R"({
      "parameters": [ { "name": "Go", "type": "bool" } ],
      "clips": [ { "name": "One", "length": 1 }, { "name": "Loop", "length": 1, "loop": true } ],
      "layers": [ { "name": "Base",
        "states": [ { "name": "Attack", "clip": "One" }, { "name": "Idle", "clip": "Loop" }, { "name": "Wave", "clip": "Loop" } ],
        "transitions": [
          { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0 },
          { "from": "Idle", "to": "Wave", "hasExitTime": true, "exitTime": 0.5, "duration": 0,
            "conditions": [ { "param": "Go", "mode": "If" } ] } ] } ] })");
    Animator& a = *b.animator;
    // A one-shot state leaves when its time reaches the exit time (one frame after, at most).
    StepFrames(58);
    EXPECT_TRUE(a.CurrentState(0).Is("Attack"));
    StepFrames(4);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));

    // A looping state offers its exit point once per loop, on the frame that passes it: a
    // condition that becomes true just after waits for the next loop.
    a.Play("Idle", 0, 0.f);
    StepFrames(33);  // past 0.5
    a.SetBool("Go", true);
    StepFrames(20);  // time ≈ 0.88: the exit point went by before Go was set
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));
    StepFrames(45);  // passes 1.5
    EXPECT_TRUE(a.CurrentState(0).Is("Wave"));
}

TEST_F(AnimTest, EventsFireOncePerCrossingInOrder) {
    const char* json = R"({
      "clips": [ { "name": "Loop", "length": 1, "loop": true }, { "name": "Once", "length": 1 } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "Walk", "clip": "Loop", "events": [ { "time": 0.75, "function": "Mark", "arg": 2 },
                                                     { "time": 0.25, "function": "Mark", "arg": 1 } ] },
        { "name": "Shot", "clip": "Once", "events": [ { "time": 0, "function": "Ping" }, { "time": 1, "function": "Mark", "arg": 9 } ] },
        { "name": "Bye", "clip": "Loop", "events": [ { "time": 0.1, "function": "SelfDestruct" }, { "time": 0.2, "function": "Ping" } ] },
        { "name": "Unheard", "clip": "Loop", "events": [ { "time": 0.5, "function": "Nobody" } ] } ] } ] })";
    struct Case {
        const char* what;
        const char* state;
        std::vector<float> frames;  // frame lengths, seconds
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"small steps, two loops", "Walk", std::vector<float>(120, 1.f / 60.f), {"Mark1", "Mark2", "Mark1", "Mark2"}},
        {"one huge step", "Walk", {2.6f}, {"Mark1", "Mark2", "Mark1", "Mark2", "Mark1"}},
        {"a step landing on an event", "Walk", {0.25f, 0.25f, 0.25f}, {"Mark1", "Mark2"}},
        {"one-shot: start and end, once", "Shot", {0.5f, 0.5f, 3.f}, {"Ping", "Mark9"}},
        {"one-shot: one step past its end", "Shot", {5.f}, {"Ping", "Mark9"}},
        {"an event removing its object ends the pass", "Bye", {1.f}, {"SelfDestruct"}},
    };
    for (auto& c : cases) {
        g_calls.clear();
        Body b = MakeBody(json);
        Ref<Entity> root(b.root);  // "Bye" removes its body: test the handle, not the pointer
        b.root->AddComponent<AnimEventProbe>();
        b.animator->Play(c.state, 0, 0.f);
        for (float dt : c.frames) world.Frame(dt);
        EXPECT_EQ(g_calls, c.expect) << c.what;
        if (root) Object::Destroy(root.get());
        StepFrames(1);
    }

    // An event without a receiver says so once.
    Body b = MakeBody(json);
    b.animator->Play("Unheard", 0, 0.f);
    log.Clear();
    StepSeconds(3.f);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"Nobody\""), std::string::npos) << log.Errors()[0];
}

TEST_F(AnimTest, LayerWeightBlendsOverTheBaseLayer) {
    Body b = MakeBody(R"({
      "clips": [
        { "name": "Base", "length": 1, "loop": true, "tracks": {
            "RightUpperArm": { "rotation": [[0, [10, 0, 0]], [1, [10, 0, 0]]] },
            "Head": { "position": [[0, [0, 0.5, 0]], [1, [0, 0.5, 0]]] } } },
        { "name": "Aim", "length": 1, "loop": true, "tracks": {
            "RightUpperArm": { "rotation": [[0, [90, 0, 0]], [1, [90, 0, 0]]] } } } ],
      "layers": [ { "name": "Base Layer", "states": [ { "name": "Stand", "clip": "Base" } ] },
                  { "name": "Upper", "weight": 0, "states": [ { "name": "Aim", "clip": "Aim" } ] },
                  { "name": "Empty", "weight": 1, "states": [ { "name": "Nothing" } ] } ] })");
    Animator& a = *b.animator;
    EXPECT_EQ(a.layerCount(), 3);
    EXPECT_EQ(a.GetLayerIndex("Upper"), 1);
    EXPECT_EQ(a.GetLayerIndex("Nope"), -1);
    const struct { float weight; float armX; } cases[] = {{0.f, 10.f}, {1.f, 90.f}, {0.5f, 50.f}, {-3.f, 10.f}, {7.f, 90.f}};
    for (auto& c : cases) {
        a.SetLayerWeight(1, c.weight);
        StepFrames(1);
        EXPECT_NEAR(Quat::Angle(b.upperArm->localRotation(), Quat::Euler(c.armX, 0, 0)), 0.f, 0.5f) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(b.head->localPosition().y, 0.5f) << "a layer leaves what its clip does not animate";
        EXPECT_FLOAT_EQ(a.GetLayerWeight(1), math::Clamp01(c.weight));
    }
    a.SetLayerWeight(0, 0.f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1.f) << "the base layer always plays in full";
}

TEST_F(AnimTest, PlayJumpsToAStateAtANormalizedTime) {
    Body b = MakeBody(R"({
      "clips": [ { "name": "Rise", "length": 2, "tracks": { "Hips": { "position": [[0, [0, 0, 0]], [2, [0, 4, 0]]] } } } ],
      "layers": [ { "name": "Base Layer", "states": [ { "name": "Idle" }, { "name": "Rise", "clip": "Rise" } ] },
                  { "name": "Second", "states": [ { "name": "Rise" } ] } ] })");
    Animator& a = *b.animator;
    StepFrames(1);
    a.Play("Rise", 0, 0.5f);
    AnimStateInfo info = a.CurrentState(0);
    EXPECT_TRUE(info.Is("Rise"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 2.f);
    StepFrames(1);
    EXPECT_NEAR(b.hips->localPosition().y, 2.f + 2.f / 60.f, 1e-3f);

    // Without a time, a state already playing keeps its time.
    float t = a.CurrentState(0).normalizedTime;
    a.Play("Rise");
    EXPECT_FLOAT_EQ(a.CurrentState(0).normalizedTime, t);
    // A one-shot holds its last pose past its end, and its time keeps counting.
    StepSeconds(3.f);
    EXPECT_FLOAT_EQ(b.hips->localPosition().y, 4.f);
    EXPECT_GT(a.CurrentState(0).normalizedTime, 1.f);

    // "Layer.State" and the layer index pick among like-named states.
    a.Play("Second.Rise");
    EXPECT_TRUE(a.CurrentState(1).Is("Rise"));
    a.Play("Idle", 0);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));

    log.Clear();
    a.Play("Flying", 0, 0.f);
    a.Play("Flying", 0, 0.f);
    EXPECT_TRUE(a.CurrentState(0).Is("Idle"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Flying"), std::string::npos);

    // BlendTo starts a transition of the given seconds.
    a.BlendTo("Rise", 0.5f, 0, 0.f);
    EXPECT_TRUE(a.IsInTransition(0));
    StepSeconds(0.55f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.CurrentState(0).Is("Rise"));
}

TEST_F(AnimTest, TimeScaleZeroAndDisablingFreezeTheAnimation) {
    Body b = MakeBody(kLocomotion);
    Animator& a = *b.animator;
    StepFrames(10);
    float t = a.CurrentState(0).normalizedTime;
    Time::timeScale = 0.f;
    StepFrames(30);
    EXPECT_FLOAT_EQ(a.CurrentState(0).normalizedTime, t);
    // A transition can start with time stopped, but its crossfade does not move.
    a.SetBool("Run", true);
    StepFrames(30);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(b.hips->localPosition().y, 1.f);
    Time::timeScale = 1.f;
    StepFrames(20);
    EXPECT_TRUE(a.CurrentState(0).Is("Run"));

    // speed 0 and a disabled animator stop it too.
    a.speed = 0.f;
    t = a.CurrentState(0).normalizedTime;
    StepFrames(10);
    EXPECT_FLOAT_EQ(a.CurrentState(0).normalizedTime, t);
    a.speed = 1.f;
    a.SetEnabled(false);
    StepFrames(10);
    EXPECT_FLOAT_EQ(a.CurrentState(0).normalizedTime, t);
    a.SetEnabled(true);
    StepFrames(10);
    EXPECT_GT(a.CurrentState(0).normalizedTime, t);
}

TEST_F(AnimTest, DestroyedAnimatorLeavesTheSystem) {
    Body a = MakeBody(kLocomotion);
    Body b = MakeBody(kLocomotion);
    auto* sys = world.service<AnimationSystem>();
    ASSERT_NE(sys, nullptr) << "the first animator to wake installs the system";
    EXPECT_EQ(sys->animators().size(), 2u);
    Object::Destroy(a.root);
    StepFrames(2);
    EXPECT_EQ(sys->animators().size(), 1u);
    StepFrames(1);
    EXPECT_TRUE(b.animator->CurrentState(0).Is("Idle"));
}

TEST_F(AnimTest, MissingBonesAreReportedOnceAndSkipped) {
    Entity* root = Make("Crate");
    auto* anim = root->AddComponent<Animator>();
    log.Clear();
    anim->SetController(Controller(kLocomotion));
    StepFrames(5);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("no bone \"Hips\""), std::string::npos) << log.Errors()[0];
    // Bones added later are found by Rebind.
    Transform* hips = Make("Hips", root->transform())->transform();
    anim->Rebind();
    StepFrames(1);
    EXPECT_FLOAT_EQ(hips->localPosition().y, 1.f);
}

}  // namespace
}  // namespace vk::test
