// Ray casts and overlap queries: layer masks (not Bullet's two-way groups), triggers by
// setting, exact shapes, what a hit reports; and the project's physics settings.
#include "PhysicsTestSupport.h"
#include "platform/runtime/Value.h"

namespace vk::test {
namespace {

// Places colliders at known distances and asks the static Physics queries what they find, by ray,
// by sphere and through the debug lines. Colliders first have to reach the physics world, by a
// step or by SyncTransforms(), and only then is a query made. Hits are judged by the collider's
// object and by distances worked out from the shapes' sizes. Many tests are tables run against one
// scene, so a wrong row points at a mask, setting or shape rather than at the set-up.
class PhysicsQueryTest : public PhysicsTest {};

// Two walls in a line let the mask decide the answer: the near one when its layer is asked for,
// the far one when it is not, and nothing when neither is.
TEST_F(PhysicsQueryTest, RayLayerMaskSelectsWhatIsHitAndNothingElseFilters) {
    // A wall on the Enemy layer stands in front of one on Default; the ray goes along +z.
    Entity* enemy = Box("EnemyWall", {0, 0, 5}, {4, 4, 0.5f});
    enemy->layer = Layers::Enemy;
    Entity* back = Box("BackWall", {0, 0, 10}, {4, 4, 0.5f});
    // The collision matrix is about contacts: even a layer that collides with nothing stays
    // visible to rays that ask for it.
    for (int other = 0; other < 32; ++other) Physics::IgnoreLayerCollision(Layers::Enemy, other);
    StepPhysics(1);

    struct Case {
        const char* name;
        LayerMask mask;
        Entity* expected;
    };
    const Case cases[] = {
        {"everything", LayerMask::Everything(), enemy},
        {"default raycast layers", Physics::DefaultRayLayers, enemy},
        {"only enemies", LayerMask(1u << Layers::Enemy), enemy},
        {"all but enemies", LayerMask(~(1u << Layers::Enemy)), back},
        {"only default", LayerMask(1u << Layers::Default), back},
        {"only water", LayerMask(1u << Layers::Water), nullptr},
        {"nothing", LayerMask::Nothing(), nullptr},
    };
    for (const Case& c : cases) {
        RayHit hit;
        bool any = Physics::Raycast({0, 0, 0}, Vec3::forward(), hit, 100.f, c.mask);
        EXPECT_EQ(any, c.expected != nullptr) << c.name;
        // The hit is read only after a successful cast, so the rows that expect a miss compare
        // null with null.
        EXPECT_EQ(any ? hit.collider->entity() : nullptr, c.expected) << c.name;
    }
    // The mask applies alike to colliders that move with a rigid body.
    Body(enemy, 1.f, false);
    // The wall has just been given a body, and a step lets physics take over its collider. Gravity
    // is off, so the wall stays in the ray's path for the second run of the table.
    StepPhysics(1);
    for (const Case& c : cases) {
        RayHit hit;
        bool any = Physics::Raycast({0, 0, 0}, Vec3::forward(), hit, 100.f, c.mask);
        EXPECT_EQ(any ? hit.collider->entity() : nullptr, c.expected) << c.name << ", on a rigid body";
    }
    // The near wall's layer is left out of both rays below, or it would answer in place of the
    // back wall. A mask that names NoRayHits still finds the wall, so that layer is hidden by the
    // default mask and not by the query itself.
    back->layer = Layers::NoRayHits;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 100.f, LayerMask(~(1u << Layers::Enemy))));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 100.f, Physics::DefaultRayLayers.value & ~(1u << Layers::Enemy)))
        << "the default mask skips NoRayHits";
}

// The trigger stands in front of the wall, so the object hit tells whether triggers counted. The
// global switch matters only in the UseGlobal rows; Ignore and Collide must give the same answer
// with it on or off.
TEST_F(PhysicsQueryTest, TriggersAreHitAsTheSettingSays) {
    Entity* zone = Box("Zone", {0, 0, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Entity* wall = Box("Wall", {0, 0, 6});
    StepPhysics(1);
    using Q = TriggerQuery;
    struct Case {
        bool global;
        Q q;
        Entity* expected;
    };
    const Case cases[] = {
        {true, Q::UseGlobal, zone}, {false, Q::UseGlobal, wall}, {true, Q::Ignore, wall},
        {false, Q::Ignore, wall},   {true, Q::Collide, zone},    {false, Q::Collide, zone},
    };
    EXPECT_TRUE(Physics::queriesHitTriggers()) << "on at start";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.global ? "global on, " : "global off, ") + std::to_string(int(c.q)));
        Physics::SetQueriesHitTriggers(c.global);
        RayHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit, 100.f, Physics::AllLayers, c.q));
        EXPECT_EQ(hit.collider->entity(), c.expected);
        // This sphere lies wholly inside the zone and far from the wall's face at z = 5.5, so the
        // count is one or zero by the trigger rule alone.
        std::vector<Collider*> near = Physics::OverlapSphere({0, 0, 3}, 0.2f, Physics::AllLayers, c.q);
        EXPECT_EQ(near.size(), c.expected == zone ? 1u : 0u);
    }
}

TEST_F(PhysicsQueryTest, HitReportsPointNormalDistanceColliderBodyAndTransform) {
    Entity* soldier = Make("Soldier");
    soldier->transform()->SetPosition({0, 0, 10});
    Rigidbody* rb = Body(soldier, 1.f, false);
    rb->kinematic = true;
    Entity* head = Ball("Head", {0, 1.5f, 10}, 0.25f, soldier->transform());
    Entity* chest = Box("Chest", {0, 0.5f, 10}, {0.6f, 1.f, 0.4f}, soldier->transform());
    StepPhysics(1);

    RayHit hit;
    // The direction has length 2, yet the distance must come back as 9.75, in world units. The ray
    // passes at y = 1.5, above the chest's top at 1.0, and meets the head at 10 - 0.25.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1.5f, 0}, {0, 0, 2}), hit));
    EXPECT_EQ(hit.collider.get(), head->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.transform.get(), soldier->transform()) << "a body's parts report the body's transform";
    ExpectNear(hit.point, {0, 1.5f, 9.75f}, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.collider.get(), chest->GetComponent<Collider>());
    // The chest is 0.4 deep, so its front face is at 10 - 0.2 = 9.8.
    EXPECT_NEAR(hit.distance, 9.8f, 1e-3f);

    // A hit kept in a field tests absent once its collider is gone.
    Object::DestroyAtOnce(chest);
    // The hit holds a handle that empties when its collider is destroyed, so code that keeps a
    // RayHit must test it before each use.
    EXPECT_FALSE(hit.collider);
}

TEST_F(PhysicsQueryTest, LengthLimitsAndRaysStartingInside) {
    Entity* near = Box("Near", {0, 0, 0}, {2, 2, 2});
    Entity* far = Box("Far", {0, 0, 500});
    StepPhysics(1);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit)) << "the ray starts inside Near";
    EXPECT_EQ(hit.collider->entity(), far) << "an endless ray reaches far away, past what it starts in";
    // Far is one unit deep and centred at 500, so its face is at 499.5. The two lengths tried
    // next, 499.4 and 499.6, fall just on either side of it.
    EXPECT_NEAR(hit.distance, 499.5f, 1e-2f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 499.4f)) << "not beyond its length";
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 499.6f));
    // From outside, Near counts again: its face is at z = -1, 4 units from this start and within
    // the length of 10.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::forward(), hit, 10.f));
    EXPECT_EQ(hit.collider->entity(), near);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::zero())) << "no direction, no ray";
    // This ray also starts inside Near and leaves through its top, which does not count as a hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::up())) << "nothing above";
}

// The boxes are made in the order C, A, B, so the expected A, B, C can only come from sorting by
// distance.
TEST_F(PhysicsQueryTest, RaycastAllReportsEveryColliderNearestFirst) {
    Box("C", {0, 0, 9});
    Box("A", {0, 0, 3});
    Box("B", {0, 0, 6});
    Entity* other = Box("Other", {0, 0, 12});
    other->layer = Layers::Water;
    StepPhysics(1);
    // The fourth box is within the 20 units, its face being at 11.5, so the mask is what keeps it
    // out of the result.
    std::vector<RayHit> hits = Physics::RaycastAll({0, 0, 0}, Vec3::forward(), 20.f, LayerMask(1u << Layers::Default));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->entity()->name, "A");
    EXPECT_EQ(hits[1].collider->entity()->name, "B");
    EXPECT_EQ(hits[2].collider->entity()->name, "C");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    // A's face at 2.5 is within 5 units and B's at 5.5 is not.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, Vec3::forward()), 5.f).size(), 1u);
}

TEST_F(PhysicsQueryTest, OverlapSphereUsesExactShapesMasksAndBodyParts) {
    Box("Cube", {0, 0, 0});
    Entity* enemy = Make("Enemy");
    enemy->transform()->SetPosition({5, 0, 0});
    enemy->layer = Layers::Enemy;
    Body(enemy, 1.f, false);
    // The arm covers x from 5.25 to 5.75 and the torso from 4.75 to 5.25. They share a face, so a
    // small sphere beyond 5.75 can touch the arm alone.
    Entity* arm = Box("Arm", {5.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, enemy->transform());
    arm->layer = Layers::Enemy;
    Entity* torso = Box("Torso", {5, 0, 0}, {0.5f, 1, 0.5f}, enemy->transform());
    torso->layer = Layers::Enemy;
    StepPhysics(1);

    // Sorts the names, so the checks do not depend on the order in which the query returns its
    // colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->entity()->name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Off the cube's corner: inside its bounding box, outside its shape.
    EXPECT_TRUE(Physics::OverlapSphere({0.9f, 0.9f, 0.9f}, 0.5f).empty());
    // The corner is now 0.25 × √3 ≈ 0.43 from the centre, within the radius of 0.5.
    EXPECT_EQ(names(Physics::OverlapSphere({0.75f, 0.75f, 0.75f}, 0.5f)), (std::vector<std::string>{"Cube"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), (std::vector<std::string>{"Cube"})) << "wholly inside counts";
    // Each part of a body is its own collider.
    EXPECT_EQ(names(Physics::OverlapSphere({5.9f, 0, 0}, 0.2f)), (std::vector<std::string>{"Arm"}));
    EXPECT_EQ(names(Physics::OverlapSphere({5, 0, 0}, 1.f)), (std::vector<std::string>{"Arm", "Torso"}));
    // The sphere runs from x = -0.5 to 5.5, which takes in the cube as well as both parts. The
    // masked call after it has the same reach and must drop only the cube.
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 0, 0}, 3.f)), (std::vector<std::string>{"Arm", "Cube", "Torso"}));
    EXPECT_EQ(names(Physics::OverlapSphere({2.5f, 0, 0}, 3.f, LayerMask(1u << Layers::Enemy))), (std::vector<std::string>{"Arm", "Torso"}));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 10, 0}, 1.f));
}

TEST_F(PhysicsQueryTest, MovedStaticCollidersAreFoundWhereTheyAre) {
    Entity* door = Box("Door", {0, 0, 5});
    StepPhysics(1);
    door->transform()->SetPosition({0, 10, 5});
    // Brings the moved door into the physics world without a step, for scripts that move something
    // and query it in the same frame.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 20.f));
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::forward(), 20.f));
    door->transform()->SetPosition({0, 0, 5});
    StepPhysics(1);  // a step syncs on its own
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 20.f));
    // A scaled collider is its scaled size.
    door->transform()->SetLocalScale({1, 1, 4});
    StepPhysics(1);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward(), hit, 20.f));
    // Four units deep and centred at z = 5, the door now has its front face at 5 - 2 = 3.
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    ExpectNear(door->GetComponent<Collider>()->bounds().size(), {1, 1, 4}, 1e-3f);
}

// The expected value is 10 minus the shape's reach toward the ray. A box 3 deep reaches 1.5,
// giving 8.5; a default sphere scaled by 3 on y alone also reaches 0.5 × 3 = 1.5; a capsule of
// height 4 lying along z reaches 2, giving 8.
TEST_F(PhysicsQueryTest, ColliderShapesMatchTheirDescriptions) {
    // Distance from a ray along -z, aimed at each shape's middle from z = 10, to its surface.
    struct Case {
        const char* name;
        void (*build)(Entity*);
        Vec3 scale;
        float expected;  // hit distance
    };
    const Case cases[] = {
        {"box", [](Entity* g) { g->AddComponent<BoxCollider>()->size = {1, 1, 3}; }, {1, 1, 1}, 8.5f},
        {"box centre", [](Entity* g) { auto* b = g->AddComponent<BoxCollider>(); b->center = {0, 0, 1}; }, {1, 1, 1}, 8.5f},
        {"sphere", [](Entity* g) { g->AddComponent<SphereCollider>()->radius = 2; }, {1, 1, 1}, 8.f},
        {"sphere scaled by its largest axis", [](Entity* g) { g->AddComponent<SphereCollider>(); }, {1, 3, 1}, 8.5f},
        {"capsule along z", [](Entity* g) { auto* c = g->AddComponent<CapsuleCollider>(); c->direction = 2; c->height = 4; }, {1, 1, 1}, 8.f},
        {"capsule along y", [](Entity* g) { g->AddComponent<CapsuleCollider>()->height = 4; }, {1, 1, 1}, 9.5f},
        {"mesh cube", [](Entity* g) { g->AddComponent<MeshCollider>(); }, {2, 2, 2}, 9.f},
        {"mesh sphere", [](Entity* g) { g->AddComponent<MeshCollider>()->mesh = "sphere"; }, {4, 4, 4}, 8.f},
        {"mesh cylinder", [](Entity* g) { g->AddComponent<MeshCollider>()->mesh = "cylinder"; }, {2, 1, 2}, 9.f},
        {"mesh capsule stretched", [](Entity* g) { g->AddComponent<MeshCollider>()->mesh = "capsule"; }, {1, 1, 4}, 8.f},
    };
    for (const Case& c : cases) {
        Entity* go = Make(c.name);
        // The scale is in place before the collider is added, so the shape is built at its scaled
        // size from the start.
        go->transform()->SetLocalScale(c.scale);
        c.build(go);
        StepPhysics(1);
        RayHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 10}, Vec3::back(), hit, 20.f)) << c.name;
        EXPECT_NEAR(hit.distance, c.expected, 0.02f) << c.name;
        // All the shapes stand at the origin, so one left behind could stop the ray meant for the
        // next.
        Object::DestroyAtOnce(go);
    }
    // A plane's surface is at its object's height.
    Entity* floor = Make("Floor");
    floor->AddComponent<MeshCollider>()->mesh = "Plane";
    StepPhysics(1);
    RayHit hit;
    // Cast well away from the middle, at x = 4 and z = 4, so it also shows that the plane reaches
    // that far out. A unit cube in its place would be missed.
    ASSERT_TRUE(Physics::Raycast({4, 3, 4}, Vec3::down(), hit, 10.f));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
}

TEST_F(PhysicsQueryTest, UnknownMeshIsReportedWithItsPathAndBuiltAsACube) {
    Entity* parent = Make("Enemy");
    Entity* gun = Make("Gun", parent->transform());
    auto* mesh = gun->AddComponent<MeshCollider>();
    (void)mesh;
    // The mesh name is changed while the object is inactive, and switching it on again builds the
    // collider from the new name. The assertion of one error shows that the bad name is reported
    // once, not repeatedly.
    gun->SetActive(false);
    gun->GetComponent<MeshCollider>()->mesh = "teapot";
    gun->SetActive(true);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Enemy/Gun"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("teapot"), std::string::npos);
    StepPhysics(1);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vec3::back(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// Good and bad entries are mixed on purpose: the good ones must take effect and each bad one must
// give its own error. Layers may be given by number or by name.
TEST_F(PhysicsQueryTest, ProjectSettingsApplyAndBadEntriesAreReported) {
    Value project;
    std::string error;
    ASSERT_TRUE(Value::Parse(R"({"layers": {}, "physics": {
        "ignoreLayerCollisions": [[8, 9], ["Player", "Water"], [3], ["Nowhere", 1], [40, 2]],
        "queriesHitTriggers": false,
        "gravity": [0, -20, 0],
        "bounce": 3
    }})", project, error)) << error;
    Physics::ApplyProjectSettings(project);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::Enemy));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Water, Layers::Player));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Player, Layers::Default));
    EXPECT_FALSE(Physics::queriesHitTriggers());
    ExpectNear(Physics::gravity(), {0, -20, 0}, 1e-6f);
    std::vector<std::string> errors = log.Errors();
    // Four entries are bad: a pair with one member, an unknown layer name, the layer number 40,
    // which is outside 0 to 31, and the unknown key "bounce". Each message must name its place so
    // that the settings can be corrected.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("ignoreLayerCollisions[2]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("ignoreLayerCollisions[3]"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("ignoreLayerCollisions[4]"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("bounce"), std::string::npos) << errors[3];

    // Gravity reaches bodies that exist already and ones made later.
    Entity* go = Make("Ball");
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go);
    StepPhysics(1);
    // One step of 0.02 s under a gravity of -20 gives a velocity of -0.4.
    EXPECT_NEAR(rb->velocity().y, -20.f * 0.02f, 1e-4f);
}

TEST_F(PhysicsQueryTest, DebugLinesShowCollidersAndRecordedRays) {
    std::vector<PhysicsDebugLine> lines;
    // Collected before anything has used physics, so asking for debug lines must cope with having
    // no world at all.
    PhysicsDebug::Collect(lines);
    EXPECT_TRUE(lines.empty()) << "no physics world yet, nothing to draw";
    Box("Crate", {0, 0, 5});
    Entity* zone = Box("Zone", {0, 5, 0});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    StepPhysics(1);
    Physics::Raycast({0, 0, 0}, Vec3::forward(), 20.f);  // not recorded: recording is off
    PhysicsDebug::SetRecordRays(true);
    Physics::Raycast({0, 0, 0}, Vec3::forward(), 20.f);
    // The zone's underside is at y = 4.5 and this ray ends at 2, so it is the one miss. The ray
    // before it meets the crate and accounts for both the hit line and the normal.
    Physics::Raycast({0, 0, 0}, Vec3::up(), 2.f);
    PhysicsDebug::Collect(lines);
    // Lines are told apart by colour alone, so the checks rely on the debug colours being
    // different from one another.
    auto count = [&](Color c) { return std::count_if(lines.begin(), lines.end(), [&](const PhysicsDebugLine& l) { return l.color == c; }); };
    EXPECT_EQ(count(PhysicsDebug::kStatic), 12) << "a box is twelve edges";
    EXPECT_EQ(count(PhysicsDebug::kTrigger), 12);
    EXPECT_EQ(count(PhysicsDebug::kRayHit), 1);
    EXPECT_EQ(count(PhysicsDebug::kNormal), 1);
    EXPECT_EQ(count(PhysicsDebug::kRayMiss), 1);
    // Emptied first, so whatever is in the list after the next call was put there by that call.
    // Colliders are switched off for it, as their lines would be drawn again.
    lines.clear();
    PhysicsDebug::Collect(lines, false, true);
    EXPECT_TRUE(lines.empty()) << "rays are handed out once";
}

}  // namespace
}  // namespace vk::test
