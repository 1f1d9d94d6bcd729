// Tweens: easing curves, arrival at the target on time, loops, cancel, delays, time scale,
// and targets that disappear mid-tween.
#include <cmath>
#include <memory>
#include <vector>

#include "WorldFixture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiRect.h"

namespace vk::test {
namespace {

// Checks tweens in two stages. The first samples Tween::Evaluate as a plain function and needs no
// world; the second starts tweens on objects, advances frames with StepFrames and reads the result
// back. The expected numbers rest on 60 frames per second, so a 0.5 s tween takes 30 frames and
// stands half way after 15. With the default linear ease, half way in time is also half way in
// value. The fixture resets the static time scale and default ease, which tests change.
constexpr float kEps = 1e-4f;

// ---- the curves alone ---------------------------------------------------------------------

struct CurveCase {
    EaseType ease;
    float end;  // progress at t = 1
};

TEST(TweenCurves, EveryCurveStartsAtZeroAndEndsWhereItShould) {
    // shake and punch end at 0 because they swing away and come back; the other curves end on the
    // target.
    const CurveCase cases[] = {
        {EaseType::linear, 1}, {EaseType::easeOutQuad, 1}, {EaseType::easeInQuad, 1}, {EaseType::easeInOutQuad, 1},
        {EaseType::easeInCubic, 1}, {EaseType::easeOutCubic, 1}, {EaseType::easeInOutCubic, 1},
        {EaseType::easeInQuart, 1}, {EaseType::easeOutQuart, 1}, {EaseType::easeInOutQuart, 1},
        {EaseType::easeInQuint, 1}, {EaseType::easeOutQuint, 1}, {EaseType::easeInOutQuint, 1},
        {EaseType::easeInSine, 1}, {EaseType::easeOutSine, 1}, {EaseType::easeInOutSine, 1},
        {EaseType::easeInExpo, 1}, {EaseType::easeOutExpo, 1}, {EaseType::easeInOutExpo, 1},
        {EaseType::easeInCirc, 1}, {EaseType::easeOutCirc, 1}, {EaseType::easeInOutCirc, 1},
        {EaseType::easeInBounce, 1}, {EaseType::easeOutBounce, 1}, {EaseType::easeInOutBounce, 1},
        {EaseType::easeInBack, 1}, {EaseType::easeOutBack, 1}, {EaseType::easeInOutBack, 1},
        {EaseType::easeInElastic, 1}, {EaseType::easeOutElastic, 1}, {EaseType::easeInOutElastic, 1},
        {EaseType::spring, 1}, {EaseType::once, 1}, {EaseType::clamp, 1}, {EaseType::pingPong, 1},
        {EaseType::shake, 0}, {EaseType::punch, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ease " << int(c.ease));
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 1.f), c.end, 1e-5f);
        // Outside [0, 1] the curve holds its ends.
        EXPECT_NEAR(Tween::Evaluate(c.ease, -0.5f), Tween::Evaluate(c.ease, 0.f), 1e-6f);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 1.5f), Tween::Evaluate(c.ease, 1.f), 1e-6f);
        // A NaN or infinity in the middle of a curve would slip past the end checks, so 101 points
        // are sampled.
        for (int i = 0; i <= 100; ++i) EXPECT_TRUE(std::isfinite(Tween::Evaluate(c.ease, i / 100.f)));
    }
}

TEST(TweenCurves, OutCurvesMirrorInCurvesAndInOutJoinsThem) {
    // inOutIsJoin marks the families whose in-out curve is the in curve at half size followed by
    // the out curve at half size.
    struct Family { EaseType in, out, inOut; bool inOutIsJoin; };
    // The in-out back and elastic curves use their own constants, so only the mirror holds.
    const Family families[] = {
        {EaseType::easeInQuad, EaseType::easeOutQuad, EaseType::easeInOutQuad, true},
        {EaseType::easeInCubic, EaseType::easeOutCubic, EaseType::easeInOutCubic, true},
        {EaseType::easeInQuart, EaseType::easeOutQuart, EaseType::easeInOutQuart, true},
        {EaseType::easeInQuint, EaseType::easeOutQuint, EaseType::easeInOutQuint, true},
        {EaseType::easeInSine, EaseType::easeOutSine, EaseType::easeInOutSine, true},
        {EaseType::easeInExpo, EaseType::easeOutExpo, EaseType::easeInOutExpo, true},
        {EaseType::easeInCirc, EaseType::easeOutCirc, EaseType::easeInOutCirc, true},
        {EaseType::easeInBounce, EaseType::easeOutBounce, EaseType::easeInOutBounce, true},
        {EaseType::easeInBack, EaseType::easeOutBack, EaseType::easeInOutBack, false},
        {EaseType::easeInElastic, EaseType::easeOutElastic, EaseType::easeInOutElastic, false},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(::testing::Message() << "in " << int(f.in));
        for (int i = 0; i <= 40; ++i) {
            const float t = i / 40.f;
            // An out curve is the in curve turned by half a turn. For quad at t = 0.25, in(0.75)
            // is 0.5625, so out must be 0.4375.
            EXPECT_NEAR(Tween::Evaluate(f.out, t), 1.f - Tween::Evaluate(f.in, 1.f - t), 1e-4f) << "t " << t;
            if (!f.inOutIsJoin) continue;
            // Each half runs its curve at double speed and half height. For quad, t = 0.25 gives
            // 0.5 * in(0.5) = 0.125, and t = 0.75 gives 0.5 + 0.5 * out(0.5) = 0.875. At t = 0.5
            // the second branch starts from exactly 0.5.
            const float joined = t < 0.5f ? 0.5f * Tween::Evaluate(f.in, 2 * t) : 0.5f + 0.5f * Tween::Evaluate(f.out, 2 * t - 1);
            EXPECT_NEAR(Tween::Evaluate(f.inOut, t), joined, 1e-4f) << "t " << t;
        }
    }
}

TEST(TweenCurves, KnownValuesAndOvershoots) {
    // The mirror test would also pass if in and out were swapped, so these fixed points pin down
    // which is which. The two back values mirror each other: 1 - (-0.0876975) = 1.0876975.
    const struct { EaseType ease; float t, want; } points[] = {
        {EaseType::linear, 0.25f, 0.25f},
        {EaseType::easeInQuad, 0.5f, 0.25f},
        {EaseType::easeOutQuad, 0.5f, 0.75f},
        {EaseType::easeInCubic, 0.5f, 0.125f},
        {EaseType::easeOutBounce, 1.f / 2.75f, 1.f},        // the first bounce touches the target
        {EaseType::easeInBack, 0.5f, -0.0876975f},          // pulled back below the start
        {EaseType::easeOutBack, 0.5f, 1.0876975f},          // past the target
    };
    for (const auto& p : points) EXPECT_NEAR(Tween::Evaluate(p.ease, p.t), p.want, 1e-4f) << "ease " << int(p.ease);

    // The extremes lie inside the curve and not at its ends, so they are searched in steps of a
    // thousandth.
    float outBackMax = 0, inBackMin = 0, elasticMax = 0, punchMax = 0;
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.f;
        outBackMax = std::max(outBackMax, Tween::Evaluate(EaseType::easeOutBack, t));
        inBackMin = std::min(inBackMin, Tween::Evaluate(EaseType::easeInBack, t));
        elasticMax = std::max(elasticMax, Tween::Evaluate(EaseType::easeOutElastic, t));
        punchMax = std::max(punchMax, Tween::Evaluate(EaseType::punch, t));
    }
    EXPECT_NEAR(outBackMax, 1.1f, 0.01f);  // the customary 10 % overshoot
    EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
    // Only a lower bound, to show that the curve passes the target at all; the size of the swing
    // is left open.
    EXPECT_GT(elasticMax, 1.05f);
    EXPECT_NEAR(punchMax, 1.f, 0.02f);  // a punch swings out as far as the target
}

// ---- tweens in a running world ------------------------------------------------------------

class TweenTest : public WorldTest {
protected:
    // Both are static and would carry over into the next test. The destructor also runs after a
    // failed ASSERT has cut a test short.
    ~TweenTest() override {
        Time::timeScale = 1.f;
        Tween::defaultEase = EaseType::linear;
    }
    Transform* Obj(const std::string& name = "Item") { return Make(name)->transform(); }
};

// What a tween kind reads back: one number that goes from 0 to 10.
enum class Target { MoveLocal, MoveWorld, ScaleLocal, MoveAnchored, Value };

struct ArrivalCase {
    Target target;
    EaseType ease;
};

TEST_F(TweenTest, EveryKindAndCurveArrivesExactlyAtItsDuration) {
    const EaseType eases[] = {EaseType::linear, EaseType::easeInQuad, EaseType::easeOutBack, EaseType::easeInBack,
                              EaseType::easeOutBounce, EaseType::easeOutElastic, EaseType::spring, EaseType::easeInOutSine};
    const Target targets[] = {Target::MoveLocal, Target::MoveWorld, Target::ScaleLocal, Target::MoveAnchored, Target::Value};
    for (Target target : targets) {
        for (EaseType ease : eases) {
            SCOPED_TRACE(::testing::Message() << "target " << int(target) << " ease " << int(ease));
            // Under a moved parent, so local and world positions differ.
            Transform* parent = Obj("Parent");
            // A child at local x 0 now sits at world x 100, so a tween that mixes up the two
            // spaces misses by 100.
            parent->SetLocalPosition({100, 0, 0});
            Transform* t = Make("Item", parent)->transform();
            // z is 7 so that a tween which clears the axes it should leave alone is caught at the
            // end.
            t->SetLocalPosition({0, 0, 7});
            // Scale x starts at 0 so that this kind runs from 0 to 10 like the others and shares
            // their expected values.
            t->SetLocalScale({0, 1, 1});
            float value = 0;
            int completed = 0;
            TweenHandle h;
            switch (target) {
                case Target::MoveLocal: h = Tween::MoveLocal(t, {10, 0, 7}, 0.5f); break;
                // Placed by world position first, which makes local x -100; the tween then runs
                // from world 0 to 10.
                case Target::MoveWorld: t->SetPosition({0, 0, 7}); h = Tween::Move(t, {10, 0, 7}, 0.5f); break;
                case Target::ScaleLocal: h = Tween::ScaleLocal(t, {10, 1, 1}, 0.5f); break;
                case Target::MoveAnchored: h = Tween::MoveAnchored(t, Vec2{10, 0}, 0.5f); break;
                case Target::Value: h = Tween::Value(0, 10, 0.5f, [&](float v) { value = v; }); break;
            }
            // Set after the tween was started but before any frame has run, so both settings hold
            // from its first step.
            h.SetEase(ease).SetOnComplete([&] { ++completed; });
            // Brings the kinds down to the one number that runs from 0 to 10, read in the space
            // the tween works in.
            auto read = [&] {
                switch (target) {
                    case Target::MoveLocal: case Target::MoveAnchored: return t->localPosition().x;
                    case Target::MoveWorld: return t->position().x;
                    case Target::ScaleLocal: return t->localScale().x;
                    case Target::Value: return value;
                }
                return 0.f;
            };
            StepFrames(15);
            // 15 of 30 frames is t = 0.5, so the value must be ten times the curve at its middle,
            // overshoot included.
            EXPECT_NEAR(read(), 10.f * Tween::Evaluate(ease, 0.5f), 1e-3f) << "half way";
            StepFrames(14);
            // After 29 frames it must still run; the 30th finishes it, so arrival is neither early
            // nor late.
            EXPECT_TRUE(h.isActive()) << "one frame early";
            EXPECT_EQ(completed, 0);
            StepFrames(1);
            EXPECT_NEAR(read(), 10.f, kEps);
            EXPECT_FALSE(h.isActive());
            EXPECT_EQ(completed, 1);
            EXPECT_NEAR(t->localPosition().z, 7.f, kEps) << "untouched axes stay";
            // Extra frames after the end must not call the completion a second time.
            StepFrames(5);
            EXPECT_EQ(completed, 1);
            // Removes parent and child at once, so that objects do not pile up over the 40
            // combinations.
            Object::DestroyAtOnce(parent->entity());
        }
    }
}

TEST_F(TweenTest, BackCurvesLeaveTheRangeOnTheWay) {
    Transform* in = Obj("In");
    Transform* out = Obj("Out");
    Tween::MoveLocal(in, {10, 0, 0}, 1.f).SetEase(EaseType::easeInBack);
    Tween::MoveLocal(out, {10, 0, 0}, 1.f).SetEase(EaseType::easeOutBack);
    float inMin = 0, outMax = 0;
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        inMin = std::min(inMin, in->localPosition().x);
        outMax = std::max(outMax, out->localPosition().x);
    }
    // The curve dips about 10 % below the start, near -1 here; the limit of -0.5 leaves room for
    // sampling once per frame. The overshoot check works the same way, with a peak near 11.
    EXPECT_LT(inMin, -0.5f) << "ease-in-back dips below the start";
    EXPECT_GT(outMax, 10.5f) << "ease-out-back overshoots the target";
    EXPECT_NEAR(in->localPosition().x, 10.f, kEps);
    EXPECT_NEAR(out->localPosition().x, 10.f, kEps);
}

TEST_F(TweenTest, PingPongGoesThereAndBackTheGivenNumberOfTimesThenStopsAtTheStart) {
    Transform* t = Obj();
    int completed = 0;
    // Two round trips are four legs of 30 frames, 120 frames in all.
    auto h = Tween::MoveLocal(t, {10, 0, 0}, 0.5f).SetLoopPingPong(2).SetOnComplete([&] { ++completed; });
    const float expectAt[] = {10, 0, 10, 0};  // every 30 frames
    for (int leg = 0; leg < 4; ++leg) {
        StepFrames(15);
        EXPECT_NEAR(t->localPosition().x, 5.f, kEps) << "mid leg " << leg;
        StepFrames(15);
        EXPECT_NEAR(t->localPosition().x, expectAt[leg], kEps) << "end of leg " << leg;
        // Active through the first three legs and finished exactly at the end of the fourth.
        EXPECT_EQ(h.isActive(), leg < 3) << "leg " << leg;
    }
    // Once for the whole tween, not once per leg or per round trip.
    EXPECT_EQ(completed, 1);
    StepFrames(60);
    EXPECT_NEAR(t->localPosition().x, 0.f, kEps);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenTest, LoopValuesInTheEasingFieldLoop) {
    // Content can store the loop in the easing field: 37 ping-pongs forever, 36 starts over.
    Transform* pp = Obj("Bounce");
    Transform* cl = Obj("Clamp");
    Tween::MoveLocal(pp, {10, 0, 0}, 0.5f).SetEase(static_cast<EaseType>(37));
    Tween::MoveLocal(cl, {10, 0, 0}, 0.5f).SetEase(EaseType::clamp);
    StepFrames(30 * 9 + 15);  // half way through the tenth leg, which runs back
    // In the middle of a leg both directions give 5, so this only shows that both are still
    // running in step; the next check tells them apart.
    EXPECT_NEAR(pp->localPosition().x, 5.f, kEps);
    EXPECT_NEAR(cl->localPosition().x, 5.f, kEps);
    // Now 25 of 30 frames into the leg: ping-pong has come back to about 1.7, while the clamp loop
    // has reached about 8.3.
    StepFrames(10);
    EXPECT_LT(pp->localPosition().x, 5.f) << "ping-pong runs back on odd legs";
    EXPECT_GT(cl->localPosition().x, 5.f) << "clamp always runs forward";
    EXPECT_TRUE(Tween::IsTweening(pp));
    EXPECT_TRUE(Tween::IsTweening(cl));
}

TEST_F(TweenTest, ClampLoopRepeatsFromTheStartAndEndsAtTheTarget) {
    Transform* t = Obj();
    int completed = 0;
    Tween::MoveLocal(t, {10, 0, 0}, 0.5f).SetLoopClamp(3).SetOnComplete([&] { ++completed; });
    // One frame into the second play, which puts x at about 0.33.
    StepFrames(31);
    EXPECT_LT(t->localPosition().x, 1.f) << "second play starts over";
    // 31 + 59 = 90 frames, the end of the third play. The loop stops at the target and does not
    // jump back to the start.
    StepFrames(59);
    EXPECT_NEAR(t->localPosition().x, 10.f, kEps);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenTest, CancelLeavesTheValueWhereItWasAndSkipsTheCompletion) {
    Transform* a = Obj("A");
    Transform* b = Obj("B");
    bool aDone = false, bDone = false;
    auto ha = Tween::MoveLocal(a, {10, 0, 0}, 0.5f).SetOnComplete([&] { aDone = true; });
    Tween::ScaleLocal(a, {3, 3, 3}, 0.5f);
    auto hb = Tween::MoveLocal(b, {10, 0, 0}, 0.5f).SetOnComplete([&] { bDone = true; });
    StepFrames(15);
    Tween::Cancel(a);  // both tweens of A
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_FALSE(ha.isActive());
    StepFrames(30);
    // Half way at the moment of the cancel: x is 5, and the scale, running from 1 to 3, is 2. The
    // 30 frames since then changed neither.
    EXPECT_NEAR(a->localPosition().x, 5.f, kEps);
    EXPECT_NEAR(a->localScale().x, 2.f, kEps);
    EXPECT_FALSE(aDone);
    EXPECT_TRUE(bDone) << "other objects' tweens go on";

    Transform* c = Obj("C");
    auto first = Tween::MoveLocal(c, {10, 0, 0}, 0.5f);
    auto second = Tween::ScaleLocal(c, {3, 3, 3}, 0.5f);
    StepFrames(15);
    // The scale tween on the same object keeps going and reaches 3, unlike with a cancel by
    // object.
    Tween::Cancel(first.id());  // by id: only that one
    StepFrames(15);
    EXPECT_NEAR(c->localPosition().x, 5.f, kEps);
    EXPECT_NEAR(c->localScale().x, 3.f, kEps);
    EXPECT_FALSE(second.isActive());
    (void)hb;
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroUnlessTheyIgnoreIt) {
    Transform* game = Obj("Game");
    Transform* real = Obj("Real");
    Tween::MoveLocal(game, {10, 0, 0}, 0.5f);
    Tween::MoveLocal(real, {10, 0, 0}, 0.5f).SetIgnoreTimeScale();
    // 6 of 30 frames bring both to x = 2 before time stops.
    StepFrames(6);
    Time::timeScale = 0.f;
    // 6 + 24 = 30 frames complete the real-time tween, while the other stays at 2.
    StepFrames(24);
    EXPECT_NEAR(game->localPosition().x, 2.f, kEps);
    EXPECT_NEAR(real->localPosition().x, 10.f, kEps);
    EXPECT_TRUE(Tween::IsTweening(game));
    Time::timeScale = 1.f;
    // The remaining 24 frames finish it, so the pause took nothing from its duration and added
    // nothing to it.
    StepFrames(24);
    EXPECT_NEAR(game->localPosition().x, 10.f, kEps);
    EXPECT_FALSE(Tween::IsTweening(game));
}

TEST_F(TweenTest, DelayedTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    Transform* t = Obj();
    Tween::MoveLocal(t, {10, 0, 0}, 0.5f).SetDelay(0.25f);
    StepFrames(10);
    EXPECT_NEAR(t->localPosition().x, 0.f, kEps) << "untouched during the delay";
    t->SetLocalPosition({2.f, t->localPosition().y, t->localPosition().z});  // moved by something else meanwhile
    // 5 frames use up the 15-frame delay and 15 more are half of the move. From 2 to 10 the middle
    // is 6; a start taken when the tween was made would give 5.
    StepFrames(5 + 15);
    EXPECT_NEAR(t->localPosition().x, 6.f, kEps) << "half way from 2 to 10";
    StepFrames(15);
    EXPECT_NEAR(t->localPosition().x, 10.f, kEps);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenTest, ZeroDurationJumpsToTheTargetOnTheNextFrame) {
    Transform* t = Obj();
    int completed = 0;
    Tween::ScaleLocal(t, {2, 2, 2}, 0.f).SetOnComplete([&] { ++completed; });
    Tween::MoveLocal(t, {5, 0, 0}, 0.f).SetLoopPingPong();  // must not spin forever in one frame
    StepFrames(1);
    EXPECT_NEAR(t->localScale().y, 2.f, kEps);
    EXPECT_NEAR(t->localPosition().x, 0.f, kEps) << "a zero-length ping-pong ends back at the start";
    EXPECT_EQ(completed, 1);
    // The ping-pong had no loop count, yet it is gone after one frame: with no length it cannot go
    // on looping.
    EXPECT_EQ(Tween::Count(), 0);
}

// Starts one tween from inside Update, so that the frame it begins in is already under way.
// frameStarted stays -1 until then and keeps later updates from starting another.
class StartsTweenOnFirstUpdate : public Behaviour {
public:
    TweenHandle handle;
    int frameStarted = -1;
    void Update() override {
        if (frameStarted >= 0) return;
        frameStarted = Time::frameCount;
        handle = Tween::MoveLocal(transform(), {10, 0, 0}, 0.5f);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameRunsItsFullDurationFromTheNextFrame) {
    // Holds wherever the maker's Update falls relative to the tween driver's.
    auto* early = Make("Early")->AddComponent<StartsTweenOnFirstUpdate>();  // updates before the driver
    Tween::Value(0, 1, 10.f, [](float) {});                                  // makes the driver
    auto* late = Make("Late")->AddComponent<StartsTweenOnFirstUpdate>();    // updates after it
    // Both tweens are made during this frame, which must not count towards their duration.
    StepFrames(1);
    ASSERT_EQ(early->frameStarted, late->frameStarted);
    // If the frame of creation had counted, early's tween would now have had 30 steps and be over.
    StepFrames(29);
    EXPECT_TRUE(early->handle.isActive());
    EXPECT_TRUE(late->handle.isActive());
    StepFrames(1);
    for (auto* maker : {early, late}) {
        EXPECT_FALSE(maker->handle.isActive()) << maker->entity()->name;
        EXPECT_NEAR(maker->transform()->localPosition().x, 10.f, kEps) << maker->entity()->name;
    }
}

TEST_F(TweenTest, OnCompleteMayChainTheNextTween) {
    Transform* t = Obj();
    t->SetLocalScale(Vec3::one() * 0.6f);
    bool chainedDone = false;
    // The inner tween is started from within the completion call, while the tween system is still
    // working through the frame. chainedDone is captured by reference through both lambdas and has
    // to outlive the last frame stepped.
    Tween::ScaleLocal(t, Vec3::one(), 0.2f).SetEase(EaseType::easeOutBack).SetOnComplete([&] {
        Tween::MoveLocal(t, {0, 5, 0}, 0.25f).SetOnComplete([&] { chainedDone = true; });
    });
    // 0.2 s is 12 frames. The completion has run by then, so the object counts as tweening again,
    // now because of the chained move.
    StepFrames(12);
    EXPECT_NEAR(t->localScale().x, 1.f, kEps);
    EXPECT_TRUE(Tween::IsTweening(t));
    // 0.25 s is 15 frames, counted from the frame after the completion.
    StepFrames(15);
    EXPECT_TRUE(chainedDone);
    EXPECT_NEAR(t->localPosition().y, 5.f, kEps);
}

TEST_F(TweenTest, ADestroyedTargetDropsItsTweensQuietly) {
    Transform* t = Obj();
    bool completed = false;
    auto h = Tween::MoveLocal(t, {10, 0, 0}, 0.5f).SetOnComplete([&] { completed = true; });
    StepFrames(10);
    // Destroyed after 10 of 30 frames. The tween has to notice that its target is gone, end
    // without touching it and skip the completion.
    Object::Destroy(t->entity());
    StepFrames(30);
    EXPECT_FALSE(h.isActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, RotateAroundForwardSpinsAboutTheObjectsOwnForwardAxis) {
    Transform* t = Obj();
    t->SetLocalRotation(Quat::Euler(0, 90, 0));  // facing +x
    const Vec3 forward = t->forward();
    const Quat start = t->localRotation();
    // -1080 degrees in 12 s is -90 degrees per second, so the 60 frames below give a quarter turn.
    Tween::RotateAroundForward(t, -1080.f, 12.f);
    StepFrames(60);  // a twelfth: -90 degrees
    EXPECT_LT(Vec3::Distance(t->forward(), forward), 1e-4f) << "the forward axis does not move";
    // The turn is multiplied on the right, which applies it in the object's own axes. On the left
    // it would turn about the world's forward axis, and the object faces another way.
    EXPECT_LT(Quat::Angle(t->localRotation(), start * Quat::AngleAxis(-90.f, Vec3::forward())), 0.05f);
    EXPECT_NEAR(Vec3::Angle(t->up(), Vec3::up()), 90.f, 0.05f);
    // 60 + 660 = 720 frames, the full 12 s.
    StepFrames(660);
    EXPECT_LT(Quat::Angle(t->localRotation(), start), 0.05f) << "three whole turns end where they began";
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenTest, AnchoredMoveFromAThreeVectorKeepsDepth) {
    Transform* t = Obj();
    t->SetLocalPosition({-500, 0, 3});
    // The z of 99 must be ignored: the object stays at depth 3. 0.15 s is 9 frames.
    Tween::MoveAnchored(t, Vec3{0, -30, 99}, 0.15f);
    StepFrames(9);
    EXPECT_NEAR(t->localPosition().x, 0.f, kEps);
    EXPECT_NEAR(t->localPosition().y, -30.f, kEps);
    EXPECT_NEAR(t->localPosition().z, 3.f, kEps);
}

TEST_F(TweenTest, AnchoredMoveOfAUIElementMovesItsAnchoredPosition) {
    auto* panel = Make("Panel")->UseTransform<UiRect>();
    auto element = [&](const char* name) {
        auto* rt = Make(name, panel)->UseTransform<UiRect>();
        rt->anchorMin = rt->anchorMax = {0, 0};  // anchored to the panel's corner: local and anchored differ
        rt->SyncPlacement();
        rt->SetLocalPosition({-500, 0, 0});
        return rt;
    };
    // The twin shows what anchored position a local (-500, 0) is.
    UiRect* twin = element("Twin");
    twin->SyncPlacement();
    const Vec2 start = twin->anchorOffset;
    // Guards the test itself: if local and anchored position were the same here, mixing them up
    // would go unnoticed.
    ASSERT_GT(Vec2::Distance(start, {-500, 0}), 1.f);
    // Placed by local position just before the tween, as the more-games card cycle does.
    UiRect* card = element("Card");
    // The card is not synced after being placed, so the tween itself has to work out the anchored
    // start from the local position.
    Tween::MoveAnchored(card, Vec2{0, 0}, 0.5f);
    StepFrames(15);
    // The target is 0, so half way is half of the start that the twin showed.
    EXPECT_NEAR(card->anchorOffset.x, start.x / 2, kEps);
    EXPECT_NEAR(card->anchorOffset.y, start.y / 2, kEps);
    StepFrames(15);
    // Another layout pass must not put back the position from before the tween.
    card->SyncPlacement();
    EXPECT_NEAR(card->anchorOffset.x, 0.f, kEps) << "the layout keeps what the tween wrote";
    EXPECT_NEAR(card->anchorOffset.y, 0.f, kEps);
}

TEST_F(TweenTest, TheDefaultEaseAppliesToTweensThatSetNone) {
    Tween::defaultEase = EaseType::easeInQuad;
    float v = -1;
    Tween::Value(0, 8, 0.5f, [&](float x) { v = x; });
    StepFrames(15);
    // Ease-in-quad at half time is 0.25, and 0.25 * 8 = 2; linear would give 4.
    EXPECT_NEAR(v, 2.f, kEps);
    float w = -1;
    Tween::Value(0, 8, 0.5f, [&](float x) { w = x; }).SetEase(EaseType::notUsed);
    StepFrames(15);
    EXPECT_NEAR(w, 2.f, kEps) << "notUsed means the default";
}

TEST_F(TweenTest, RefusedRequestsAreHarmless) {
    // A null target gives a handle with id 0. The setters can still be chained on it, so callers
    // need no check in between.
    auto h = Tween::MoveLocal(nullptr, {1, 1, 1}, 1.f).SetEase(EaseType::easeOutBack).SetDelay(1).SetOnComplete([] {});
    EXPECT_EQ(h.id(), 0u);
    EXPECT_FALSE(h.isActive());
    EXPECT_TRUE(log.Contains("TWEEN:"));
    Tween::Cancel(h);
    // The cast selects the overload that takes an object; a bare nullptr does not say which one is
    // meant.
    Tween::Cancel(static_cast<Transform*>(nullptr));
    EXPECT_FALSE(Tween::IsTweening(static_cast<Transform*>(nullptr)));
    // Runs frames so that anything a refused request had left behind would be stepped.
    StepFrames(2);
}

TEST_F(TweenTest, TheDriverLivesInTheKeptSceneAndOutlivesTheActiveOne) {
    Transform* t = Obj();
    Object::KeepAcrossScenes(t->entity());
    // Counted after KeepAcrossScenes, so a kept scene that call may have made is already in the
    // number.
    const auto sceneCount = world.scenes().size();
    Tween::MoveLocal(t, {10, 0, 0}, 0.5f);
    EXPECT_EQ(world.scenes().size(), sceneCount) << "starting a tween made no scene";
    Entity* driver = Entity::Find("Tween driver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->scene(), world.dontDestroyScene());
    // The object and the driver both live in the kept scene, so the tween must go on and arrive
    // after its 30 frames.
    world.UnloadScene(world.activeScene());
    StepFrames(30);
    EXPECT_NEAR(t->localPosition().x, 10.f, kEps);
}

}  // namespace
}  // namespace vk::test
