// Finding components by type: through base classes and side interfaces, in the order the
// objects were made, never a template, an inactive object (unless asked) or a removed one.
#include "AllocationCounter.h"
#include "WorldFixture.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace vk::test {
namespace {

class Shape : public Behaviour {
public:
    int tag = 0;
};
class Round : public Shape {};
class Square : public Shape {};
class Clickable : public Behaviour, public PointerClick {
public:
    int clicks = 0;
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

template <class T> std::vector<int> Tags(const std::vector<T*>& found) {
    std::vector<int> out;
    for (T* s : found) out.push_back(s->tag);
    return out;
}

}  // namespace

TEST_F(WorldTest, FindAllMeetsSubclassesInTheOrderTheirObjectsWereMade) {
    auto add = [&](auto* component, int tag) { component->tag = tag; return component; };
    Entity* a = Make("a");
    Entity* b = Make("b");
    Entity* c = Make("c");
    add(c->AddComponent<Round>(), 3);
    add(a->AddComponent<Square>(), 1);
    add(b->AddComponent<Round>(), 2);
    add(a->AddComponent<Round>(), 11);  // two on one object: in the order they were added

    EXPECT_EQ(Tags(FindAll<Shape>()), (std::vector<int>{1, 11, 2, 3}));
    EXPECT_EQ(Tags(FindAll<Round>()), (std::vector<int>{11, 2, 3}));
    EXPECT_EQ(FindFirst<Shape>()->tag, 1);
    EXPECT_EQ(FindFirst<Round>()->tag, 11);
    EXPECT_EQ(a->GetComponent<Shape>()->tag, 1);
    EXPECT_EQ(a->GetComponent<Round>()->tag, 11);
    EXPECT_EQ(b->GetComponent<Square>(), nullptr);

    b->SetActive(false);
    EXPECT_EQ(Tags(FindAll<Round>()), (std::vector<int>{11, 3}));
    EXPECT_EQ(Tags(FindAll<Round>(true)), (std::vector<int>{11, 2, 3}));

    Object::Destroy(a->GetComponent<Square>());  // gone for lookups at once, freed at frame end
    Object::Destroy(c);
    EXPECT_EQ(Tags(FindAll<Shape>(true)), (std::vector<int>{11, 2}));
    StepFrames(1);
    EXPECT_EQ(Tags(FindAll<Shape>(true)), (std::vector<int>{11, 2}));
    EXPECT_EQ(FindFirst<Square>(true), nullptr);

    Entity* later = Make("later");
    add(later->AddComponent<Square>(), 4);
    EXPECT_EQ(Tags(FindAll<Shape>(true)), (std::vector<int>{11, 2, 4}));
}

TEST_F(WorldTest, LookupsSkipTemplatesAndFollowSideInterfacesAndSwappedTransforms) {
    Entity* shown = Make("shown");
    auto* clickable = shown->AddComponent<Clickable>();
    Entity* hidden = world.CreateObject("template", world.prefabScene());
    hidden->AddComponent<Round>();
    EXPECT_EQ(FindAll<Round>(true).size(), 0u) << "a template is not in play";

    // A side interface comes back at its own address inside the object, not the Behaviour's.
    PointerClick* asInterface = shown->GetComponent<PointerClick>();
    ASSERT_NE(asInterface, nullptr);
    EXPECT_EQ(asInterface, static_cast<PointerClick*>(clickable));
    asInterface->OnPointerClick(PointerEvent{});
    EXPECT_EQ(clickable->clicks, 1);
    EXPECT_EQ(FindAll<PointerClick>().size(), 1u);

    UiRect* rect = shown->UseTransform<UiRect>();
    EXPECT_EQ(FindFirst<UiRect>(), rect);
    EXPECT_EQ(shown->GetComponent<Transform>(), rect);
    int transforms = 0;
    for (Transform* t : FindAll<Transform>()) transforms += t->entity() == shown;
    EXPECT_EQ(transforms, 1) << "the swapped-out transform is gone from the lookups";
}

TEST_F(WorldTest, ForEachVisitsWhatFindAllFindsInItsOrderWhileItsCallsFindMakeAndDestroy) {
    std::vector<Entity*> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(Make("o" + std::to_string(i)));
        if (i % 3 == 0) made.back()->AddComponent<Square>()->tag = i;
        else made.back()->AddComponent<Round>()->tag = i;
    }
    const std::vector<int> shapes = Tags(FindAll<Shape>());
    const std::vector<int> rounds = Tags(FindAll<Round>());

    // The calls nest a look-up of their own (whose finds grow the kept storage past what the
    // outer one holds), make an object and destroy one not yet visited: the outer visit still
    // reads the set it took, as a loop over FindAll's list would.
    std::vector<int> visited, nested;
    bool first = true;
    world.ForEach<Shape>([&](Shape* s) {
        visited.push_back(s->tag);
        if (!first) return;
        first = false;
        world.ForEach<Round>([&](Round* r) { nested.push_back(r->tag); });
        Make("late")->AddComponent<Round>()->tag = 99;
        Object::Destroy(made[39]);
    });
    EXPECT_EQ(visited, shapes);
    EXPECT_EQ(nested, rounds);

    std::vector<int> after;
    after.reserve(64);
    const std::size_t before = AllocationsSoFar();
    world.ForEach<Shape>([&](Shape* s) { after.push_back(s->tag); });
    Shape* firstShape = FindFirst<Shape>();
    const std::size_t allocations = AllocationsSoFar() - before;
    std::vector<int> expected(shapes.begin(), shapes.end() - 1);  // o39 is gone
    expected.push_back(99);
    EXPECT_EQ(after, expected);
    ASSERT_NE(firstShape, nullptr);
    EXPECT_EQ(firstShape->tag, 0);
    if (kCountsAllocations) {
        EXPECT_EQ(allocations, 0u) << "a look-up that builds no list allocates nothing once warm";
    }
}

}  // namespace vk::test
