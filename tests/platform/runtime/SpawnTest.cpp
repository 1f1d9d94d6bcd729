// Spawn: a deep copy whose inner references follow the copy and outer ones stay.
#include "WorldFixture.h"

namespace vk::test {
namespace {

// Checks how Spawn copies an entity tree, what happens when a part or the whole cannot be copied,
// and how transforms combine through parents. TestLink is the probe: its references point inside
// or outside the template, and its counter shows whether OnCreate ran on that component. The spawn
// tests fill in a template's links, spawn it, find the copied children by name and compare
// pointers. The last test leaves Spawn out and follows one child through scaling, turning and
// reparenting.
class TestLink : public Behaviour {
public:
    Ref<Entity> inner;
    Ref<Transform> outer;
    Ref<TestLink> sibling;
    std::vector<Ref<Entity>> many;
    float speed = 1.f;
    // Not in the field list below, so the copy counts from its own zero and the template's count
    // cannot leak into the result.
    int awakes = 0;
    void OnCreate() override { ++awakes; }
};
VORNEK_REFLECT(TestLink, FIELD(inner), FIELD(outer), FIELD(sibling), FIELD(many), FIELD(speed));

// Has no VORNEK_REFLECT list, which is the condition the third test wants Spawn to log.
class TestUnreflected : public Behaviour {};

TEST_F(WorldTest, SpawnRemapsInnerReferencesAndKeepsOuterOnes) {
    Entity* outside = Make("Target");
    Entity* tpl = Make("Soldier");
    Entity* gun = Make("Gun", tpl->transform());
    gun->transform()->SetLocalPosition({0.5f, 1, 0});
    gun->tag = "Weapon";
    auto* link = tpl->AddComponent<TestLink>();
    auto* gunLink = gun->AddComponent<TestLink>();
    link->inner = gun;
    link->outer = outside->transform();
    link->sibling = gunLink;
    // One list mixes a child, an outsider and the root itself, so each element has to be decided
    // on its own.
    link->many = {gun, outside, tpl};
    link->speed = 7.f;
    gunLink->SetEnabled(false);

    Entity* copy = Spawn(tpl, Vec3(10, 0, 0), Quat::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Soldier (copy)");
    auto* c = copy->GetComponent<TestLink>();
    Transform* copyGun = copy->transform()->Find("Gun");
    ASSERT_NE(copyGun, nullptr);
    EXPECT_EQ(c->inner.get(), copyGun->entity());
    EXPECT_EQ(c->outer.get(), outside->transform());
    EXPECT_EQ(c->sibling.get(), copyGun->entity()->GetComponent<TestLink>());
    EXPECT_EQ(c->many[0].get(), copyGun->entity());
    EXPECT_EQ(c->many[1].get(), outside);
    EXPECT_EQ(c->many[2].get(), copy);
    EXPECT_FLOAT_EQ(c->speed, 7.f);
    EXPECT_EQ(c->awakes, 1) << "the copy wakes once, after its fields are set";
    EXPECT_FALSE(copyGun->entity()->GetComponent<TestLink>()->enabled());
    EXPECT_EQ(copyGun->entity()->tag, "Weapon");
    // The gun's local (0.5, 1, 0) turned 90 degrees about y becomes (0, 1, -0.5); adding the
    // root's (10, 0, 0) gives x = 10 and z = -0.5.
    Vec3 gunWorld = copyGun->position();
    EXPECT_NEAR(gunWorld.x, 10.f, 1e-4);
    EXPECT_NEAR(gunWorld.z, -0.5f, 1e-4) << "children keep their local placement under the placed root";
    // The template is untouched.
    EXPECT_EQ(link->inner.get(), gun);
}

TEST_F(WorldTest, SpawnPointsReferencesAtDeepChildrenIntoTheCopyAndKeepsInactiveChildrenInactive) {
    Entity* tpl = Make("Heli");
    Entity* body = Make("Body", tpl->transform());
    Entity* rope = Make("Rope", body->transform());
    Entity* spare = Make("Spare", tpl->transform());
    // This link points down the tree and bodyLink->sibling points up, so creating entities and
    // fixing references in one pass would miss a target in either direction.
    auto* link = tpl->AddComponent<TestLink>();
    link->outer = rope->transform();           // a child's transform, two levels down
    auto* bodyLink = body->AddComponent<TestLink>();
    bodyLink->inner = rope;                    // from a child to its own child
    bodyLink->sibling = link;                  // from a child up to the root
    // Spare carries the counter because activeSelf alone would not show whether OnCreate ran in
    // the copy.
    spare->AddComponent<TestLink>();
    spare->SetActive(false);

    Entity* copy = Spawn(tpl, Vec3(), Quat::identity());
    ASSERT_NE(copy, nullptr);
    Transform* copyBody = copy->transform()->Find("Body");
    ASSERT_NE(copyBody, nullptr);
    Transform* copyRope = copyBody->Find("Rope");
    ASSERT_NE(copyRope, nullptr);
    EXPECT_EQ(copy->GetComponent<TestLink>()->outer.get(), copyRope);
    EXPECT_EQ(copyBody->entity()->GetComponent<TestLink>()->inner.get(), copyRope->entity());
    EXPECT_EQ(copyBody->entity()->GetComponent<TestLink>()->sibling.get(), copy->GetComponent<TestLink>());

    Transform* copySpare = copy->transform()->Find("Spare");
    ASSERT_NE(copySpare, nullptr);
    EXPECT_FALSE(copySpare->entity()->activeSelf()) << "an inactive child stays inactive in the copy";
    EXPECT_EQ(copySpare->entity()->GetComponent<TestLink>()->awakes, 0) << "and does not wake";
    // The inactive child must not hold back its active relatives.
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copyBody->entity()->GetComponent<TestLink>()->awakes, 1);
}

TEST_F(WorldTest, SpawnReportsComponentsItCannotCopy) {
    Entity* tpl = Make("T");
    tpl->AddComponent<TestUnreflected>();
    // One component that cannot be copied costs a log line, not the whole copy.
    Entity* copy = Spawn(tpl);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains("has no reflection list"));
    EXPECT_EQ(Spawn(static_cast<Entity*>(nullptr), Vec3(), Quat()), nullptr);
}

TEST_F(WorldTest, TransformsComposeAndReparent) {
    Entity* p = Make("P");
    p->transform()->SetLocalPosition({1, 0, 0});
    p->transform()->SetLocalEulerDegrees({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    Entity* c = Make("C", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // (0,0,1) scaled by 2 and turned 90 degrees about y points along +x.
    Vec3 w = c->transform()->position();
    // The parent's x of 1 plus the child's offset of 2 makes 3.
    EXPECT_NEAR(w.x, 3.f, 1e-5);
    EXPECT_NEAR(w.z, 0.f, 1e-5);
    // Undoes the steps in reverse: 3 - 1 = 2, turned back onto z, then halved to 1.
    Vec3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1.f, 1e-5);

    c->transform()->SetParent(nullptr, true);  // world placement kept
    EXPECT_NEAR(c->transform()->position().x, 3.f, 1e-5);
    EXPECT_NEAR(c->transform()->worldScale().x, 2.f, 1e-5);
    // With no parent, local and world placement were the same, so the kept local x is 3 although
    // the child now moves in the world.
    c->transform()->SetParent(p->transform(), false);  // local placement kept
    EXPECT_NEAR(c->transform()->localPosition().x, 3.f, 1e-5);

    Entity* eye = Make("Eye");
    eye->transform()->LookAt(Vec3(0, 0, -5));
    EXPECT_NEAR(eye->transform()->forward().z, -1.f, 1e-5);
    // A further quarter turn about y takes forward from -z to -x and right from -x to +z.
    eye->transform()->Rotate(Vec3(0, 90, 0));
    EXPECT_NEAR(eye->transform()->forward().x, -1.f, 1e-5);
    EXPECT_NEAR(eye->transform()->right().z, 1.f, 1e-5);
    EXPECT_NEAR(Quat::Euler(30, 40, 50).EulerDegrees().y, 40.f, 1e-3);
}

}  // namespace
}  // namespace vk::test
