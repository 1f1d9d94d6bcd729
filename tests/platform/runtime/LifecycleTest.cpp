// Lifecycle order, activation, destruction and Ref handles.
#include <algorithm>

#include "AllocationCounter.h"
#include "WorldFixture.h"

namespace vk::test {
namespace {

// Shared by all recorders and kept outside them, so the OnDestroy line can still be read after its
// component is gone.
std::vector<std::string> g_calls;

class TestRecorder : public Behaviour {
public:
    std::string label = "r";
    void OnCreate() override { g_calls.push_back(label + ".OnCreate"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); ++updates; }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    // Counted apart from g_calls, so clearing the list in mid-test does not reset it.
    int updates = 0;
};

class TestDestroyer : public Behaviour {
public:
    Ref<Entity> victim;
    bool sawVictimThisFrame = false;
    void Update() override {
        // The Ref turns false once the victim is gone, so later frames skip the call instead of
        // passing on a dead pointer.
        if (victim) Object::Destroy(victim.get());
    }
};

// Looks at its target in the after-update pass, later in the same frame as an Update that
// destroys it.
class TestWatcher : public Behaviour {
public:
    Ref<Entity> target;
    std::vector<bool> seenAfterUpdate;
    // Adds one entry a frame. The target is tested first, so an absent one records false and is
    // never followed.
    void OnAfterUpdate() override { seenAfterUpdate.push_back(bool(target) && target->GetComponent<TestRecorder>()); }
};

// Notes the order it is enabled in without allocating; turns `alsoShow` on and off with itself.
class TestSwitch : public Behaviour {
public:
    // A fixed array, because a growing vector would itself add to the allocation count. It is
    // static so that all switches write into one sequence, and a test sets count to 0 before
    // measuring. Past 64 entries, further ids are dropped and count stays at 64.
    static inline int order[64] = {};
    static inline int count = 0;
    int id = 0;
    Ref<Entity> alsoShow;
    void OnEnable() override {
        // The id is noted before the other tree is turned on, so a switch comes ahead of
        // everything it wakes.
        if (count < 64) order[count++] = id;
        if (alsoShow) alsoShow->SetActive(true);
    }
    void OnDisable() override {
        if (alsoShow) alsoShow->SetActive(false);
    }
};

class LifecycleTest : public WorldTest {
protected:
    // The list outlives each test, and lines left from an earlier one would spoil the comparisons
    // of the whole list.
    void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    auto* r = Make("a")->AddComponent<TestRecorder>();
    // No frame has run yet, so both calls came from within AddComponent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnCreate", "r.OnEnable"}));
    StepFrames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnCreate", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
    EXPECT_EQ(r->updates, 2);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    Entity* go = Make("a");
    go->SetActive(false);
    go->AddComponent<TestRecorder>();
    StepFrames(2);
    // Not even OnCreate has run: it waits for the first activation, not just for the component to
    // be added.
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnCreate", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndStopsUpdates) {
    Entity* parent = Make("p");
    Entity* child = Make("c", parent->transform());
    auto* r = child->AddComponent<TestRecorder>();
    StepFrames(1);
    g_calls.clear();
    parent->SetActive(false);
    // activeSelf is the child's own switch and stays on; activeInHierarchy also takes in the
    // parents.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    StepFrames(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
    parent->SetActive(true);
    StepFrames(1);
    // OnCreate and Start happen once per life; OnEnable again.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update"}));
    // One update before the parent went off, none in the three frames while it was off, one after:
    // 1 + 0 + 1 = 2.
    EXPECT_EQ(r->updates, 2);
}

TEST_F(LifecycleTest, ATreeSwitchedOnWakesParentsFirstThroughNestedSwitchesAndAllocatesNothingOnceWarm) {
    // root(1) -> a(2) -> a1(3); root -> b(4); a's OnEnable turns on side(5) -> s1(6), inside
    // the wake of root's tree, and a1's turns on side2(7) while a's children are being woken.
    auto add = [](Entity* go, int id) {
        auto* s = go->AddComponent<TestSwitch>();
        s->id = id;
        return s;
    };
    Entity* root = Make("root");
    Entity* a = Make("a", root->transform());
    Entity* a1 = Make("a1", a->transform());
    Entity* b = Make("b", root->transform());
    Entity* side = Make("side");
    Entity* s1 = Make("s1", side->transform());
    Entity* side2 = Make("side2");
    // Switched off before any component is added, so that adding enables nothing and each alsoShow
    // is in place before its OnEnable runs. a, a1 and b are inactive through root.
    for (Entity* go : {root, side, side2}) go->SetActive(false);
    add(root, 1);
    add(a, 2)->alsoShow = side;
    add(a1, 3)->alsoShow = side2;
    add(b, 4);
    add(side, 5);
    add(s1, 6);
    add(side2, 7);

    TestSwitch::count = 0;
    root->SetActive(true);
    // root notes 1, then a notes 2 and turns on side, whose whole tree wakes at once (5, 6). Only
    // then does a1 note 3 and turn on side2 (7), and b comes last with 4.
    EXPECT_EQ(std::vector<int>(TestSwitch::order, TestSwitch::order + TestSwitch::count),
              (std::vector<int>{1, 2, 5, 6, 3, 7, 4}));
    EXPECT_TRUE(s1->activeInHierarchy() && side2->activeInHierarchy());
    StepFrames(1);  // started: switching on again queues no Start
    root->SetActive(false);
    EXPECT_FALSE(side->activeInHierarchy() || side2->activeInHierarchy()) << "turned off with a and a1";

    root->SetActive(true);  // the kept copies have grown
    root->SetActive(false);
    // The two activations so far have counted 14, which would otherwise be added to the rounds
    // below.
    TestSwitch::count = 0;
    const std::size_t before = AllocationsSoFar();
    for (int i = 0; i < 5; ++i) {
        root->SetActive(true);
        root->SetActive(false);
    }
    // Taken before the expectations, which may allocate on their own account.
    const std::size_t allocations = AllocationsSoFar() - before;
    // Five rounds of seven switches, within the 64 places of the order array.
    EXPECT_EQ(TestSwitch::count, 35);
    // Where allocations are not counted, a difference of 0 would prove nothing.
    if (kCountsAllocations) {
        EXPECT_EQ(allocations, 0u) << "switching a tree on and off allocates nothing";
    }
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenFirstEnabled) {
    auto* r = Make("a")->AddComponent<TestRecorder>();
    r->SetEnabled(false);
    StepFrames(2);
    // The behaviour was enabled as it was added, hence the OnEnable; switched off before its first
    // frame, it has not had its Start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnCreate", "r.OnEnable", "r.OnDisable"}));
    r->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(g_calls.back(), "r.Update");
    EXPECT_EQ(g_calls[g_calls.size() - 2], "r.Start");
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtFrameEndAndRefsGoAbsent) {
    Entity* victim = Make("victim");
    auto* r = victim->AddComponent<TestRecorder>();
    Entity* child = Make("child", victim->transform());
    // The raw pointers must not be followed once the frame has ended; the Refs can still be asked
    // whether their object lives.
    Ref<Entity> victimRef(victim), childRef(child);
    Ref<TestRecorder> recRef(r);
    auto* d = Make("killer")->AddComponent<TestDestroyer>();
    d->victim = victim;
    StepFrames(1);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.get(), nullptr);
    // With fewer than two entries, size() - 2 would wrap round to a huge index.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "r.OnDisable");
    EXPECT_EQ(g_calls.back(), "r.OnDestroy");
    EXPECT_EQ(Entity::Find("victim"), nullptr);
    StepFrames(2);  // nothing dangling is touched afterwards (ASan would tell)
}

TEST_F(LifecycleTest, ADestroyedObjectStaysForTheRestOfItsFrame) {
    Entity* victim = Make("victim");
    victim->AddComponent<TestRecorder>();
    auto* watcher = Make("watcher")->AddComponent<TestWatcher>();
    watcher->target = victim;
    // The Destroy call comes in the Update of frame 1, so that frame's after-update pass still
    // records true, and frame 2 records false.
    Make("killer")->AddComponent<TestDestroyer>()->victim = victim;
    StepFrames(2);
    EXPECT_EQ(watcher->seenAfterUpdate, (std::vector<bool>{true, false}))
        << "destroyed in an Update, it is still there for the passes after it and gone the next frame";
}

TEST_F(LifecycleTest, StartRunsOnceForABehaviourSwitchedOffAndOnBeforeItsFirstFrame) {
    auto* r = Make("a")->AddComponent<TestRecorder>();
    // Each switching on before the first frame could queue a Start of its own; the counts below
    // show that only one is run.
    r->SetEnabled(false);
    r->SetEnabled(true);
    r->SetEnabled(false);
    r->SetEnabled(true);
    StepFrames(3);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.OnCreate"), 1);
    EXPECT_EQ(r->updates, 3);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    Entity* go = Make("a");
    Ref<Entity> ref(go);
    Object::Destroy(go, 0.5f);
    StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    Time::timeScale = 0.f;
    StepSeconds(1.f);
    EXPECT_TRUE(ref) << "game time stands still at time scale 0";
    Time::timeScale = 1.f;
    // Game time now stands at 0.4 + 0 + 0.2 = 0.6 s, past the 0.5 s asked for; the second spent at
    // scale 0 added nothing.
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
    Entity* a = Make("Enemy1");
    a->tag = "NPC";
    Entity* b = Make("Enemy2", a->transform());
    b->tag = "NPC";
    b->AddComponent<TestRecorder>();
    EXPECT_EQ(Entity::Find("Enemy2"), b);
    EXPECT_EQ(Entity::Find("Enemy1/Enemy2"), b);
    // Enemy2 exists but is a child of Enemy1, so it does not match as a root.
    EXPECT_EQ(Entity::Find("/Enemy2"), nullptr) << "a leading slash means a root";
    EXPECT_EQ(Entity::FindAllWithTag("NPC").size(), 2u);
    EXPECT_EQ(FindFirst<TestRecorder>()->entity(), b);
    // Only the parent is switched off; Enemy2 drops out of the searches because it is inactive
    // through it.
    a->SetActive(false);
    EXPECT_EQ(Entity::Find("Enemy2"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(FindFirst<TestRecorder>(), nullptr);
    // Passing true takes in inactive objects as well, which shows the recorder is hidden and not
    // gone.
    EXPECT_EQ(FindAll<TestRecorder>(true).size(), 1u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASingleSceneLoad) {
    WriteAsset("scenes/Next.json", R"({"objects": [{"name": "fresh"}]})");
    // The world must look in the folder the scene was just written to, or the load by name below
    // would not find Next.
    world.SetAssetsDir(TempAssets());
    Entity* kept = Make("kept");
    Entity* dropped = Make("dropped");
    // The load frees the dropped object, so afterwards only a Ref can tell which of the two is
    // left.
    Ref<Entity> keptRef(kept), droppedRef(dropped);
    Object::KeepAcrossScenes(kept);
    ASSERT_NE(world.LoadSceneNow("Next"), nullptr);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(droppedRef);
    EXPECT_NE(Entity::Find("fresh"), nullptr);
}

}  // namespace
}  // namespace vk::test
