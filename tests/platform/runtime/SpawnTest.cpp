// Spawn: a deep copy whose inner references follow the copy and outer ones stay.
#include "WorldFixture.h"

namespace vk::test {
namespace {

class TestLink : public Behaviour {
public:
    Ref<Entity> inner;
    Ref<Transform> outer;
    Ref<TestLink> sibling;
    std::vector<Ref<Entity>> many;
    float speed = 1.f;
    int awakes = 0;
    void OnCreate() override { ++awakes; }
};
VORNEK_REFLECT(TestLink, FIELD(inner), FIELD(outer), FIELD(sibling), FIELD(many), FIELD(speed));

class TestUnreflected : public Behaviour {};

TEST_F(WorldTest, SpawnRemapsInnerReferencesAndKeepsOuterOnes) {
    Entity* outside = Make("Target");
    Entity* tpl = Make("Soldier");
    Entity* gun = Make("Gun", tpl->transform());
    gun->transform()->localPosition = {0.5f, 1, 0};
    gun->tag = "Weapon";
    auto* link = tpl->AddComponent<TestLink>();
    auto* gunLink = gun->AddComponent<TestLink>();
    link->inner = gun;
    link->outer = outside->transform();
    link->sibling = gunLink;
    link->many = {gun, outside, tpl};
    link->speed = 7.f;
    gunLink->SetEnabled(false);

    Entity* copy = Spawn(tpl, Vec3(10, 0, 0), Quat::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Soldier(Clone)");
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
    Vec3 gunWorld = copyGun->position();
    EXPECT_NEAR(gunWorld.x, 10.f, 1e-4);
    EXPECT_NEAR(gunWorld.z, -0.5f, 1e-4) << "children keep their local placement under the placed root";
    // The template is untouched.
    EXPECT_EQ(link->inner.get(), gun);
}

TEST_F(WorldTest, SpawnReportsComponentsItCannotCopy) {
    Entity* tpl = Make("T");
    tpl->AddComponent<TestUnreflected>();
    Entity* copy = Spawn(tpl);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains("has no reflection list"));
    EXPECT_EQ(Spawn(static_cast<Entity*>(nullptr), Vec3(), Quat()), nullptr);
}

TEST_F(WorldTest, TransformsComposeAndReparent) {
    Entity* p = Make("P");
    p->transform()->localPosition = {1, 0, 0};
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->localScale = {2, 2, 2};
    Entity* c = Make("C", p->transform());
    c->transform()->localPosition = {0, 0, 1};
    // (0,0,1) scaled by 2 and turned 90 degrees about y points along +x.
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 3.f, 1e-5);
    EXPECT_NEAR(w.z, 0.f, 1e-5);
    Vec3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1.f, 1e-5);

    c->transform()->SetParent(nullptr, true);  // world placement kept
    EXPECT_NEAR(c->transform()->position().x, 3.f, 1e-5);
    EXPECT_NEAR(c->transform()->worldScale().x, 2.f, 1e-5);
    c->transform()->SetParent(p->transform(), false);  // local placement kept
    EXPECT_NEAR(c->transform()->localPosition.x, 3.f, 1e-5);

    Entity* eye = Make("Eye");
    eye->transform()->LookAt(Vec3(0, 0, -5));
    EXPECT_NEAR(eye->transform()->forward().z, -1.f, 1e-5);
    eye->transform()->Rotate(Vec3(0, 90, 0));
    EXPECT_NEAR(eye->transform()->forward().x, -1.f, 1e-5);
    EXPECT_NEAR(eye->transform()->right().z, 1.f, 1e-5);
    EXPECT_NEAR(Quat::Euler(30, 40, 50).eulerAngles().y, 40.f, 1e-3);
}

}  // namespace
}  // namespace vk::test
