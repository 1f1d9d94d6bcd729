// World placements are kept between changes: after any change of a local value, a parent or
// the hierarchy, every transform below reads what a fresh composition from the local values
// gives, to the bit (a kept value that drifted from the fresh one would shift seeded runs).
#include <cstring>
#include <functional>

#include "WorldFixture.h"
#include "platform/object/Entity.h"
#include "platform/ui/UiRect.h"

namespace vk::test {
namespace {

// The compositions an uncached transform makes, written out from the local values alone.
Vec3 FreshPoint(const Transform* t, Vec3 p) {
    for (; t; t = t->parent()) p = t->localRotation() * Vec3::Scale(t->localScale(), p) + t->localPosition();
    return p;
}
Vec3 FreshPosition(const Transform* t) { return t->parent() ? FreshPoint(t->parent(), t->localPosition()) : t->localPosition(); }
Quat FreshRotation(const Transform* t) { return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation(); }
Vec3 FreshScale(const Transform* t) { return t->parent() ? Vec3::Scale(FreshScale(t->parent()), t->localScale()) : t->localScale(); }
Mat4 FreshMatrix(const Transform* t) {
    Mat4 local = Mat4::Compose(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() ? FreshMatrix(t->parent()) * local : local;
}

template <class T>
bool Same(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

void ExpectFresh(const Transform* t, const std::string& when) {
    const std::string who = when + ": " + t->entity()->name;
    EXPECT_TRUE(Same(t->position(), FreshPosition(t))) << who << " position";
    EXPECT_TRUE(Same(t->rotation(), FreshRotation(t))) << who << " rotation";
    EXPECT_TRUE(Same(t->worldScale(), FreshScale(t))) << who << " scale";
    EXPECT_TRUE(Same(t->localToWorldMatrix(), FreshMatrix(t))) << who << " matrix";
}

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class TransformTest : public WorldTest {
protected:
    // root > arm > hand > finger, and a second root to reparent onto.
    void SetUp() override {
        root = Entity::Create("Root")->transform();
        arm = Entity::Create("Arm", root)->transform();
        hand = Entity::Create("Hand", arm)->transform();
        finger = Entity::Create("Finger", hand)->transform();
        other = Entity::Create("Other")->transform();
        root->SetLocalPosition({1, 2, 3});
        arm->SetLocalPosition({0, 1, 0});
        arm->SetLocalRotation(Quat::Euler(0, 90, 0));
        hand->SetLocalPosition({0, 0, 2});
        hand->SetLocalScale({2, 2, 2});
        finger->SetLocalPosition({0.5f, 0, 0.25f});
        other->SetLocalPosition({-4, 0, 7});
        other->SetLocalRotation(Quat::Euler(30, 0, 10));
        other->SetLocalScale({1, 3, 0.5f});
    }
    void ReadAll() {
        for (Transform* t : {root, arm, hand, finger, other}) {
            (void)t->position();
            (void)t->rotation();
            (void)t->worldScale();
            (void)t->localToWorldMatrix();
        }
    }
    Transform *root = nullptr, *arm = nullptr, *hand = nullptr, *finger = nullptr, *other = nullptr;
};

TEST_F(TransformTest, EveryChangeReachesTheKeptPlacementsBelowIt) {
    struct Case { const char* what; std::function<void()> change; };
    const Case cases[] = {
        {"root moved", [&] { root->SetLocalPosition({5, 0, -1}); }},
        {"root turned", [&] { root->SetLocalRotation(Quat::Euler(10, 20, 30)); }},
        {"root scaled", [&] { root->SetLocalScale({1, 0.5f, 2}); }},
        {"arm placed in the world", [&] { arm->SetPosition({9, 9, 9}); }},
        {"arm turned in the world", [&] { arm->SetRotation(Quat::Euler(0, -45, 0)); }},
        {"hand turned by Euler angles", [&] { hand->SetLocalEulerDegrees({15, 0, 5}); }},
        {"arm rotated about itself", [&] { arm->Rotate({0, 30, 0}); }},
        {"arm rotated in the world", [&] { arm->Rotate({1, 0, 0}, 25.f, Space::World); }},
        {"root translated", [&] { root->Translate({0, 0, 3}); }},
        {"arm rotated around a point", [&] { arm->RotateAround({0, 0, 0}, {0, 1, 0}, 40.f); }},
        {"hand looking at a point", [&] { hand->LookAt(Vec3{3, 1, -2}); }},
        {"hand reparented keeping its world placement", [&] { hand->SetParent(other, true); }},
        {"hand reparented keeping its local placement", [&] { hand->SetParent(other, false); }},
        {"arm made a root", [&] { arm->SetParent(nullptr, false); }},
        {"root's children detached", [&] { root->DetachChildren(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        ReadAll();  // every placement kept
        c.change();
        for (Transform* t : {root, arm, hand, finger, other}) ExpectFresh(t, c.what);
    }
}

TEST_F(TransformTest, AValueKeptThroughOneChangeIsStillDroppedByTheNext) {
    // A turn keeps the turned one's world position and every world scale; a move keeps world
    // turns and scales: what a change keeps, the next change of another kind must still reach.
    using Change = std::function<void(Transform*)>;
    const std::pair<const char*, Change> kinds[] = {
        {"moved", [](Transform* t) { t->SetLocalPosition(t->localPosition() + Vec3{0.5f, -1, 2}); }},
        {"turned", [](Transform* t) { t->SetLocalRotation(t->localRotation() * Quat::Euler(20, 5, -15)); }},
        {"scaled", [](Transform* t) { t->SetLocalScale(t->localScale() * 1.5f); }},
    };
    for (const auto& [firstWhat, first] : kinds)
        for (const auto& [thenWhat, then] : kinds)
            for (bool atHand : {false, true}) {
                SetUp();
                ReadAll();
                Transform* changed = atHand ? hand : root;
                first(changed);
                then(changed);
                std::string what = std::string(firstWhat) + " then " + thenWhat + (atHand ? " (hand)" : " (root)");
                for (Transform* t : {root, arm, hand, finger, other}) ExpectFresh(t, what);
            }
}

TEST_F(TransformTest, AChangeAboveReachesAPlacementKeptOnlyBelow) {
    // Only the finger has been asked: the change two levels up must still reach it.
    EXPECT_TRUE(Same(finger->position(), FreshPosition(finger)));
    root->SetLocalPosition({-3, 0, 0});
    ExpectFresh(finger, "finger kept, root moved");
    (void)finger->rotation();
    arm->SetLocalRotation(Quat::Euler(0, 0, 90));
    ExpectFresh(finger, "finger kept, arm turned");
    (void)finger->localToWorldMatrix();
    hand->SetLocalScale({1, 1, 1});
    ExpectFresh(finger, "finger kept, hand scaled");
}

TEST_F(TransformTest, WorldPlacementsFollowParentsAndReparenting) {
    // root at (1,2,3); arm 1 up, turned 90° about y; hand 2 ahead of the arm, scale 2.
    ExpectNear(hand->position(), {3, 3, 3}, "hand");
    ExpectNear(finger->position(), Vec3{3, 3, 3} + Quat::Euler(0, 90, 0) * Vec3{1, 0, 0.5f}, "finger, scaled by the hand");
    root->SetLocalPosition({0, 0, 0});
    ExpectNear(hand->position(), {2, 1, 0}, "hand after the root moved");
    hand->SetLocalScale({1, 1, 1});
    ExpectNear(finger->worldScale(), {1, 1, 1}, "finger's scale after the hand's");
    ExpectNear(finger->position(), Vec3{2, 1, 0} + Quat::Euler(0, 90, 0) * Vec3{0.5f, 0, 0.25f}, "finger after the hand's scale");

    // Keeping the world placement: the same place, turn and size under a turned, scaled parent.
    const Vec3 wp = finger->position(), ws = finger->worldScale();
    const Quat wr = finger->rotation();
    finger->SetParent(other, true);
    ExpectNear(finger->position(), wp, "kept position");
    ExpectNear(finger->worldScale(), ws, "kept scale");
    const Quat r = finger->rotation();
    EXPECT_GT(std::fabs(r.x * wr.x + r.y * wr.y + r.z * wr.z + r.w * wr.w), 0.9999f) << "kept turn";
    // Keeping the local placement: the world one follows the new parent.
    const Vec3 local = finger->localPosition();
    finger->SetParent(arm, false);
    EXPECT_TRUE(Same(finger->localPosition(), local));
    ExpectNear(finger->position(), arm->TransformPoint(local), "local kept under the arm");
}

TEST_F(TransformTest, ReplacingATransformKeepsThePlacementsBelowItTrue) {
    ReadAll();
    Entity* armObject = arm->entity();
    arm = armObject->UseTransform<UiRect>();  // what a UI element does to its object
    arm->SetLocalPosition({0, -5, 0});
    for (Transform* t : {arm, hand, finger}) ExpectFresh(t, "after the arm's transform was replaced and moved");
}

}  // namespace
}  // namespace vk::test
