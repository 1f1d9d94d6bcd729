// Routines and delayed calls: waits in game and real time, ownership, restart vs start again.
#include <algorithm>

#include "AllocationCounter.h"
#include "WorldFixture.h"

namespace vk::test {
namespace {

class TestTimer : public Behaviour {
public:
    std::vector<std::string> events;
    int ticks = 0;
    bool flag = false;

    Routine WaitGame(float t) {
        events.push_back("begin");
        co_await Seconds(t);
        events.push_back("game");
    }
    Routine WaitReal(float t) {
        co_await RealSeconds(t);
        events.push_back("real");
    }
    Routine Counter() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Inner() {
        co_await Seconds(0.5f);
        events.push_back("inner");
    }
    Routine Outer() {
        events.push_back("outer-begin");
        co_await Inner();
        events.push_back("outer-end");
    }
    Routine WaitFlag() {
        co_await Until([this] { return flag; });
        events.push_back("flag");
    }
    Routine Tagged(std::string tag) {
        co_await Seconds(1.f);
        events.push_back(tag);
    }
    Routine StopsItself() {
        events.push_back("before");
        StopRoutine("self");
        co_await NextFrame();
        events.push_back("resumed after stopping itself");
    }
    Routine StopsAll() {
        events.push_back("before");
        StopAllRoutines();
        co_await Seconds(0.1f);
        events.push_back("resumed after stopping all");
    }
    Routine DeactivatesItsObject() {
        events.push_back("before");
        entity()->SetActive(false);
        co_await NextFrame();
        events.push_back("resumed after deactivating its object");
    }
    void Ping() { events.push_back("ping"); ++pings; }
    static inline int pings = 0;  // outlives the object, so a call on a dead one would show
    Routine Named() { co_await Seconds(0.1f); events.push_back("named"); }
};
VORNEK_REFLECT(TestTimer, METHOD(Ping), METHOD(Named));

// Starts a game-time wait from inside its Update on a chosen frame, as play code does.
class TestLateStarter : public Behaviour {
public:
    int startOnFrame = 10;
    float wait = 0.5f;
    int frames = 0, startedAt = -1, endedAt = -1;
    void Update() override {
        if (++frames == startOnFrame) { startedAt = frames; StartRoutine(Wait()); }
    }
    Routine Wait() {
        co_await Seconds(wait);
        endedAt = frames;
    }
};

class RoutineTest : public WorldTest {
protected:
    void SetUp() override { TestTimer::pings = 0; }
    TestTimer* timer = Make("t")->AddComponent<TestTimer>();
};

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeDoesNot) {
    timer->StartRoutine(timer->WaitGame(1.f));
    timer->StartRoutine(timer->WaitReal(1.f));
    EXPECT_EQ(timer->events, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    Time::timeScale = 0.f;
    StepSeconds(2.f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"begin", "real"}));
    Time::timeScale = 1.f;
    StepSeconds(0.9f);
    EXPECT_EQ(timer->events.size(), 2u);
    StepSeconds(0.15f);
    EXPECT_EQ(timer->events.back(), "game");
}

TEST_F(RoutineTest, SecondsWaitEndsOnTheFirstFrameAtOrPastItsTime) {
    timer->StartRoutine(timer->WaitGame(0.5f));
    StepFrames(29);  // 29/60 s < 0.5 s
    EXPECT_EQ(timer->events.size(), 1u);
    StepFrames(1);   // 30/60 s = 0.5 s
    EXPECT_EQ(timer->events.back(), "game");
}

TEST_F(RoutineTest, SecondsWaitStartedMidPlayLastsItsFullTime) {
    // Once frames have run, the frame time is no longer 0: the wait still counts from its start.
    auto* starter = Make("late")->AddComponent<TestLateStarter>();
    StepFrames(40);
    ASSERT_EQ(starter->startedAt, 10);
    EXPECT_EQ(starter->endedAt, 40) << "0.5 s is 30 frames after the frame that started it";

    auto* zero = Make("zero")->AddComponent<TestLateStarter>();
    zero->startOnFrame = 5;
    zero->wait = 0.f;
    StepFrames(6);
    EXPECT_EQ(zero->endedAt, 6) << "a wait of 0 s begun in an Update ends in the next frame, not in its own";

    StepFrames(1);
    timer->StartRoutine(timer->WaitGame(0.25f));  // between frames, from outside any hook
    StepFrames(14);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"begin"})) << "14/60 s is short of 0.25 s";
    StepFrames(1);
    EXPECT_EQ(timer->events.back(), "game");
}

TEST_F(RoutineTest, ARoutineThatStopsItselfOrDeactivatesItsObjectNeverResumes) {
    timer->StartRoutine("self", timer->StopsItself());
    timer->StartRoutine(timer->StopsAll());
    StepFrames(12);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"before", "before"}));
    EXPECT_EQ(world.routines().runningCount(), 0);

    timer->events.clear();
    timer->StartRoutine(timer->DeactivatesItsObject());
    timer->entity()->SetActive(true);  // even when something wakes the object again at once
    StepFrames(3);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesDisablingDoesNot) {
    timer->StartRoutine(timer->Counter());
    StepFrames(3);
    EXPECT_EQ(timer->ticks, 4);  // once at start, then once a frame
    timer->SetEnabled(false);
    StepFrames(3);
    EXPECT_EQ(timer->ticks, 7) << "a disabled behaviour's routines keep running";
    timer->entity()->SetActive(false);
    StepFrames(3);
    EXPECT_EQ(timer->ticks, 7) << "deactivation ends them";
    timer->entity()->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(timer->ticks, 7) << "and they do not come back";
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    timer->StartRoutine(timer->Counter());
    StepFrames(1);
    Object::Destroy(timer->entity());
    StepFrames(3);  // ASan would report the resumed frame of a dead owner
    EXPECT_EQ(world.routines().runningCount(), 0);
}

TEST_F(RoutineTest, SameNameRoutinesStartedAgainBothFinish) {
    timer->StartRoutine("Tagged", timer->Tagged("a"));
    StepSeconds(0.5f);
    timer->StartRoutine("Tagged", timer->Tagged("b"));  // nothing restarts: both carry on
    StepSeconds(0.6f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"a"}));
    StepSeconds(0.5f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, RestartStopsTheRunningOneStartAgainRunsBeside) {
    timer->StartRoutine("Tagged", timer->Tagged("a"));
    timer->StartRoutine("Tagged", timer->Tagged("b"));  // start again: both run
    StepSeconds(0.5f);
    timer->RestartRoutine("Tagged", timer->Tagged("c"));  // restart: a and b end
    StepSeconds(1.1f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"c"}));
}

TEST_F(RoutineTest, StopByNameAndByHandle) {
    RoutineHandle h = timer->StartRoutine("one", timer->Tagged("one"));
    timer->StartRoutine("two", timer->Tagged("two"));
    timer->StartRoutine("three", timer->Tagged("three"));
    EXPECT_TRUE(timer->IsRoutineRunning("two"));
    timer->StopRoutine("two");
    timer->StopRoutine(h);
    EXPECT_FALSE(timer->IsRoutineRunning(h));
    StepSeconds(1.1f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"three"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    timer->StartRoutine(timer->Outer());
    StepSeconds(0.4f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"outer-begin"}));
    StepSeconds(0.2f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

TEST_F(RoutineTest, UntilResumesWhenTheConditionHolds) {
    timer->StartRoutine(timer->WaitFlag());
    StepFrames(5);
    EXPECT_TRUE(timer->events.empty());
    timer->flag = true;
    StepFrames(1);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, StartByReflectedName) {
    timer->StartRoutine("Named");
    StepSeconds(0.2f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"named"}));
    timer->StartRoutine("NoSuchRoutine");
    EXPECT_TRUE(log.Contains("has no routine named NoSuchRoutine"));
}

TEST_F(RoutineTest, DelayedCallsByNameAndTheirCancellation) {
    timer->CallLater("Ping", 1.f);
    EXPECT_TRUE(timer->IsCallPending("Ping"));
    StepSeconds(0.9f);
    EXPECT_TRUE(timer->events.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"ping"}));
    EXPECT_FALSE(timer->IsCallPending());

    timer->events.clear();
    timer->CallLater("Ping", 0.5f);
    timer->CancelCalls("Ping");
    StepSeconds(1.f);
    EXPECT_TRUE(timer->events.empty());

    timer->CallEvery("Ping", 0.1f, 0.25f);
    StepSeconds(0.65f);  // at 0.1, 0.35, 0.6
    EXPECT_EQ(timer->events.size(), 3u);
    timer->CancelCalls();
    StepSeconds(1.f);
    EXPECT_EQ(timer->events.size(), 3u);

    Time::timeScale = 0.f;
    timer->CallLater("Ping", 0.1f);
    StepSeconds(1.f);
    EXPECT_EQ(timer->events.size(), 3u) << "delayed calls use game time";
    Time::timeScale = 1.f;

    timer->CallLater("Missing", 0.1f);
    EXPECT_TRUE(log.Contains("has no operation by that name"));
}

TEST_F(RoutineTest, DelayedCallOfADestroyedObjectIsDropped) {
    // A call due while its object lives runs; one due after the object went never does, also
    // when it falls due the very frame after the object is removed.
    TestTimer* other = Make("other")->AddComponent<TestTimer>();
    other->CallLater("Ping", 2.f / 60.f);
    timer->CallLater("Ping", 2.f / 60.f);
    timer->CallLater("Ping", 0.5f);
    Object::Destroy(timer->entity());  // removed at the end of frame 1; the first call is due in frame 2
    StepFrames(2);
    EXPECT_EQ(TestTimer::pings, 1) << "only the living object's call runs";
    StepSeconds(0.6f);
    EXPECT_EQ(TestTimer::pings, 1);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {
class StepLooper : public Behaviour {
public:
    int steps = 0;
    Routine Step() {
        ++steps;
        co_await NextFrame();
    }
    Routine Loop() {
        for (;;) co_await Step();
    }
};
}  // namespace

TEST_F(WorldTest, ARoutineAwaitingAStepEveryFrameReusesTheStepsFrame) {
    auto* looper = Make("looper")->AddComponent<StepLooper>();
    looper->StartRoutine("Loop", looper->Loop());
    StepFrames(3);
    const std::size_t before = detail::RoutineFramesFromHeap();
    StepFrames(100);
    EXPECT_GE(looper->steps, 100);
    EXPECT_EQ(detail::RoutineFramesFromHeap(), before) << "each step's frame should come back for the next step";
}

}  // namespace vk::test

// Order and timing of timed waits: which routine resumes first when several waits end in one
// frame, stops made from inside another routine's resume, and waits of any length.
namespace vk::test {
namespace {
class OrderedWaits : public Behaviour {
public:
    std::vector<std::string> order;
    std::vector<std::pair<std::string, int>> endFrames;
    RoutineHandle victim;
    bool startsAnother = true;

    Routine Game(float t, std::string tag) {
        co_await Seconds(t);
        order.push_back(tag);
        endFrames.emplace_back(tag, Time::frameCount);
    }
    Routine Real(float t, std::string tag) {
        co_await RealSeconds(t);
        order.push_back(tag);
    }
    // Stops `victim` once its own wait is over, and may start a new wait in the same resume.
    Routine StopsTheVictim(float t) {
        co_await Seconds(t);
        order.push_back("stopper");
        StopRoutine(victim);
        if (startsAnother) StartRoutine(Game(0.5f, "started in a resume"));
    }
};

TEST_F(WorldTest, TimedWaitsEndingInOneFrameResumeEarliestDueFirstAndTiesInTheOrderTheyBeganWaiting) {
    struct Wait {
        float seconds;
        std::string tag;
    };
    struct Case {
        const char* what;
        bool real;
        std::vector<Wait> waits;
        int frames;  // the waits all end in this frame, none before it
        std::vector<std::string> expected;
        float timeScale = 1.f;
    };
    std::vector<Wait> ten;
    std::vector<std::string> tenTags;
    for (int i = 0; i < 10; ++i) {
        ten.push_back({0.5f, std::to_string(i)});
        tenTags.push_back(std::to_string(i));
    }
    const Case cases[] = {
        {"equal game-time waits", false, ten, 30, tenTags},
        {"equal real-time waits", true, ten, 30, tenTags},
        {"zero waits (the next frame)", false, {{0.f, "a"}, {0.f, "b"}, {0.f, "c"}, {0.f, "d"}}, 1, {"a", "b", "c", "d"}},
        // 0.505, 0.51 and 0.515 s all end in frame 31 (31/60 s = 0.5167 s).
        {"unequal waits in one frame", false,
         {{0.51f, "a"}, {0.505f, "b"}, {0.51f, "c"}, {0.505f, "d"}, {0.515f, "e"}, {0.505f, "f"}}, 31,
         {"b", "d", "f", "a", "c", "e"}},
        // One frame of 50 s of game time ends waits more than 30 s apart, still in due order.
        {"waits far apart ending in one long frame", false,
         {{42.f, "42"}, {20.f, "20"}, {10.f, "10"}, {45.f, "45"}, {12.f, "12"}}, 1, {"10", "12", "20", "42", "45"}, 3000.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = Make(c.what)->AddComponent<OrderedWaits>();
        for (const Wait& wait : c.waits) w->StartRoutine(c.real ? w->Real(wait.seconds, wait.tag) : w->Game(wait.seconds, wait.tag));
        StepFrames(c.frames - 1);
        EXPECT_TRUE(w->order.empty());
        Time::timeScale = c.timeScale;
        StepFrames(1);
        Time::timeScale = 1.f;
        EXPECT_EQ(w->order, c.expected);
        Object::Destroy(w->entity());
    }
}

TEST_F(WorldTest, ARoutineStoppedInsideAnothersResumeNeverResumes) {
    // The stopper began waiting first, so it resumes first when both are due at the same
    // moment; the victim waits as long or longer (past a turn of the timer wheel too). The
    // routine the stopper may start takes the victim's freed slot.
    for (float victimWait : {0.5f, 3.f, 100.f})
        for (bool startsAnother : {true, false}) {
            SCOPED_TRACE(testing::Message() << victimWait << (startsAnother ? " s, starting another" : " s"));
            auto* w = Make("w")->AddComponent<OrderedWaits>();
            w->startsAnother = startsAnother;
            w->StartRoutine(w->StopsTheVictim(0.5f));
            w->victim = w->StartRoutine(w->Game(victimWait, "victim"));
            StepFrames(30);
            EXPECT_EQ(w->order, (std::vector<std::string>{"stopper"}));
            StepFrames(29);
            EXPECT_EQ(w->order.size(), 1u) << "the routine started in the resume waits its whole 0.5 s";
            StepFrames(1);
            std::vector<std::string> expected{"stopper"};
            if (startsAnother) expected.push_back("started in a resume");
            EXPECT_EQ(w->order, expected);
            StepSeconds(victimWait + 0.5f);
            EXPECT_EQ(w->order, expected) << "the stopped routine never resumes";
            EXPECT_EQ(world.routines().runningCount(), 0);
            Object::Destroy(w->entity());
        }
}

TEST_F(WorldTest, ASlotFreedAndTakenAgainBeforeTheWaitsArePlacedKeepsTheNewWaitsPlace) {
    // "a" stops before any frame ran; "c" takes its slot; all three wait alike.
    auto* w = Make("w")->AddComponent<OrderedWaits>();
    RoutineHandle a = w->StartRoutine(w->Game(0.5f, "a"));
    w->StartRoutine(w->Game(0.5f, "b"));
    w->StopRoutine(a);
    RoutineHandle c = w->StartRoutine(w->Game(0.5f, "c"));
    ASSERT_EQ(c.slot, a.slot);
    StepFrames(30);
    EXPECT_EQ(w->order, (std::vector<std::string>{"b", "c"}));
}

class EveryWait : public Behaviour {
public:
    int rounds = 0;
    Routine Loop(float t) {
        for (;;) {
            co_await Seconds(t);
            co_await RealSeconds(t);
            co_await Seconds(0.f);
            co_await NextFrame();
            co_await Until([this] { return rounds >= 0; });
            ++rounds;
        }
    }
};

TEST_F(WorldTest, WaitingAllocatesNothingOnceTheQueuesHaveGrown) {
    if (!kCountsAllocations) GTEST_SKIP() << "counts allocations with its own operator new, which the sanitizer replaces";
    auto* w = Make("w")->AddComponent<EveryWait>();
    // Loops of 5 and 7 frames, all begun together: the busiest frame comes round every 35.
    for (int i = 0; i < 300; ++i) w->StartRoutine(w->Loop(i % 2 ? 1.5f / 60.f : 0.5f / 60.f));
    StepFrames(120);
    const int roundsBefore = w->rounds;
    const std::size_t before = AllocationsSoFar();
    StepFrames(600);
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    EXPECT_GT(w->rounds - roundsBefore, 300 * 20) << "every routine went round its waits many times";
}

TEST_F(WorldTest, WaitsOfAnyLengthEndOnTheFirstFrameAtOrPastTheirTime) {
    // Short and long waits (past 30 s and 60 s of waiting too), started together and apart.
    auto* w = Make("w")->AddComponent<OrderedWaits>();
    const float lengths[] = {1.f / 60.f, 0.5f, 7.3f, 17.25f, 33.f, 40.f, 64.1f, 100.f};
    for (float t : lengths) w->StartRoutine(w->Game(t, std::to_string(t)));
    StepFrames(200);
    w->StartRoutine(w->Game(40.f, "late 40"));
    StepFrames(6200);
    std::vector<std::pair<std::string, int>> expected;
    auto endFrame = [](double start, int startFrame, float t) {
        double clock = start;
        int frame = startFrame;
        while (clock < double(t) + start - 1e-9) {
            clock += double(World::kHeadlessFrameSeconds);
            ++frame;
        }
        return frame;
    };
    for (float t : lengths) expected.emplace_back(std::to_string(t), endFrame(0.0, 0, t));
    expected.emplace_back("late 40", endFrame(200 * double(World::kHeadlessFrameSeconds), 200, 40.f));
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(w->endFrames, expected);
}

}  // namespace
}  // namespace vk::test
