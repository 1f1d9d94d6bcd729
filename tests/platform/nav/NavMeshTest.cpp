// The navigation mesh: what the build makes of sources and settings, paths, sampling,
// debug outlines, and building on scene load.
#include <optional>

#include "platform/nav/NavFixture.h"

namespace vk::test {
namespace {

// The fixture's Build stops this test with a fatal failure if no mesh is made. The build line is
// then searched for in the log by its fixed parts, since the time it reports differs from run to
// run.
TEST_F(NavMeshTest, BuildLogsSceneTimeAndPolygonCount) {
    Floor({0, 0, 0}, 20, 20);
    Build();
    ASSERT_GT(NavMesh::polygonCount(), 0);
    // The text stops at "key " because what follows is not checked. The count is read back from
    // the mesh, so a change in how the floor is split into polygons does not break the test.
    const std::string expected = "(" + std::to_string(NavMesh::polygonCount()) + " polygons, built now, key ";
    bool found = false;
    for (auto& l : log.lines)
        if (l.message.rfind("NAV: built navigation mesh for scene Untitled in ", 0) == 0 &&
            l.message.find(" ms " + expected) != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "no build line with " << expected;
}

TEST_F(NavMeshTest, BuildWithoutGeometryMakesNoMeshAndSaysSo) {
    // NavMesh::Build is called directly because the fixture's Build asserts success, and here
    // failure is the expected result. The queries below must then fail cleanly with no mesh to
    // look at.
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::exists());
    EXPECT_TRUE(log.Contains("there is no active NavMeshSource"));
    NavHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100.f));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
    EXPECT_TRUE(NavMesh::DebugLines().empty());
}

TEST_F(NavMeshTest, PathAroundWallIsCompleteAndNeverCrossesIt) {
    Floor({0, 0, 0}, 20, 20);
    // The wall covers z from -6 to 6 on a floor reaching from -10 to 10, so a gap of 4 is left at
    // each end. The straight line from start to target runs along z = 0, through the middle of the
    // wall.
    const Footprint wall{-0.5f, 0.5f, -6.f, 6.f};
    Wall(wall);
    Build();

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::PathComplete);
    // A detour needs the start, at least one turn and the end. This must be an ASSERT: front() and
    // back() below are undefined on an empty list.
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_LT(Flat(path.corners.front(), {-5, 0, 0}), 0.05f);
    EXPECT_LT(Flat(path.corners.back(), {5, 0, 0}), 0.05f);
    // Corners keep the agent radius (0.4) off the wall; half of it must be clear at least.
    const Footprint clearance{wall.minX - 0.2f, wall.maxX + 0.2f, wall.minZ - 0.2f, wall.maxZ + 0.2f};
    // Segments are tested rather than corners, since two corners can both be clear of the wall
    // while the line between them cuts through it.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(clearance.Crosses(path.corners[i - 1], path.corners[i]))
            << "segment " << i << " " << Str(path.corners[i - 1]) << " -> " << Str(path.corners[i]);
    // Around the end of the wall: at least 2 * sqrt(5² + 6.4²).
    EXPECT_GT(Length(path.corners), 16.f);
}

TEST_F(NavMeshTest, PathToUnreachableIslandIsPartialAndEndsAtTheNearestReachablePoint) {
    Floor({0, 0, 0}, 20, 20);   // x in [-10, 10]
    Floor({16, 0, 0}, 6, 6);    // an island 3 units beyond the edge
    Build();

    NavMeshPath path;
    // CalculatePath returns true for a partial path too, so a caller that needs to arrive must
    // also look at the status.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {16, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    const Vec3 end = path.corners.back();
    EXPECT_NEAR(end.x, 9.6f, 0.25f) << "the main floor's edge, less the agent radius";
    EXPECT_NEAR(end.z, 0.f, 0.25f);

    // A target nowhere near any mesh gives no path at all.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {50, 0, 50}, path));
    // The path object still held the partial route from the first call. These two checks show that
    // a failed call overwrites the status and empties the corners, leaving no stale route to
    // follow.
    EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestWalkablePointOrNothing) {
    Floor({0, 0, 0}, 10, 10);  // walkable x, z in [-4.6, 4.6] after erosion
    const Footprint pillar{2.5f, 3.5f, 2.5f, 3.5f};
    Wall(pillar);
    Build();

    struct Case {
        const char* what;
        Vec3 source;
        float maxDistance;
        int areaMask;
        // The (7, 0, 0) rows show the limit at work: the eroded edge is at 4.6, which is 2.4 away,
        // so a reach of 3 finds it and a reach of 2 does not.
        std::optional<Vec3> expected;  // nullopt: no hit
        // Not read for rows that expect no hit, hence the zeros there.
        float tolerance;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"on the floor", {0, 0, 0}, 1.f, NavMesh::AllAreas, Vec3{0, 0, 0}, 0.05f},
        {"above the floor, within reach", {1, 1.5f, 1}, 2.f, NavMesh::AllAreas, Vec3{1, 0, 1}, 0.05f},
        {"above the floor, out of reach", {1, 1.5f, 1}, 1.f, NavMesh::AllAreas, std::nullopt, 0},
        {"beside the floor, within reach", {7, 0, 0}, 3.f, NavMesh::AllAreas, Vec3{4.6f, 0, 0}, 0.25f},
        {"beside the floor, out of reach", {7, 0, 0}, 2.f, NavMesh::AllAreas, std::nullopt, 0},
        {"far below the floor", {0, -20, 0}, 5.f, NavMesh::AllAreas, std::nullopt, 0},
        {"no area admitted", {0, 0, 0}, 1.f, 0, std::nullopt, 0},
        {"negative distance", {0, 0, 0}, -1.f, NavMesh::AllAreas, std::nullopt, 0},
        {"not a number", {nan, 0, 0}, 1.f, NavMesh::AllAreas, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavHit hit;
        const bool found = NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.areaMask);
        EXPECT_EQ(found, hit.hit);
        // Fatal, because the lines below dereference the expected point. A mismatch ends the whole
        // test, including the rows and the pillar check that follow.
        ASSERT_EQ(found, c.expected.has_value()) << "hit at " << Str(hit.position);
        if (!found) {
            // A miss must leave an infinite distance, so code that compares distances without
            // looking at the result does not take it for a near hit.
            EXPECT_TRUE(std::isinf(hit.distance));
            continue;
        }
        EXPECT_LT(Vec3::Distance(hit.position, *c.expected), c.tolerance) << Str(hit.position);
        // The distance is measured in three dimensions: from (1, 1.5, 1) straight down to the
        // floor it is about 1.5, which is why a reach of 2 succeeds and a reach of 1 fails.
        EXPECT_NEAR(hit.distance, Vec3::Distance(c.source, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_EQ(hit.mask, 1) << "the one area, walkable";
    }

    // From inside the pillar: the nearest point is on the floor, clear of the pillar (by the
    // agent radius, less what outline simplification may cut: 1.3 cells).
    NavHit hit;
    // The floor's nearest walkable edge is about 0.9 to the side and 1 down, roughly 1.35 away and
    // so within reach. The pillar's top is at y = 3, and the height check below rules it out as
    // the answer.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 1, 3}, hit, 2.f));
    // With 0.2 cells the simplification may cut 0.26 from the radius of 0.4, leaving 0.14, so a
    // margin of 0.1 holds.
    const Footprint near{pillar.minX - 0.1f, pillar.maxX + 0.1f, pillar.minZ - 0.1f, pillar.maxZ + 0.1f};
    EXPECT_FALSE(near.Contains(hit.position)) << Str(hit.position);
    EXPECT_NEAR(hit.position.y, 0.f, 0.05f);
}

// The sources stand far apart compared with the 0.5 sampling reach, so a hit can only come from
// the source its row names.
TEST_F(NavMeshTest, SourcesArePlacedByTheirTransform) {
    // A stretched plate: 10 x 10 scaled to 20 x 10 around x = 40.
    Entity* plate = Make("Plate");
    plate->transform()->SetPosition({40, 0, 0});
    // The half width of 5 becomes 10, so the plate spans x from 30 to 50. The sample at 48 is well
    // inside, while 52 is 2 beyond the edge. Without the scale the plate would end at 45 and the
    // first row would fail.
    plate->transform()->SetLocalScale({2, 1, 1});
    auto* src = plate->AddComponent<NavMeshSource>();
    src->shape = NavMeshSource::Shape::Plane;
    src->size = {10, 0, 10};
    // Ramps tilted about z: 30 degrees is walkable, 60 is not (limit 45).
    Entity* gentle = Box("Gentle", {80, 0, 0}, {10, 0.2f, 6});
    gentle->transform()->SetEulerDegrees({0, 0, 30});
    Entity* steep = Box("Steep", {120, 0, 0}, {10, 0.2f, 6});
    steep->transform()->SetEulerDegrees({0, 0, 60});
    // A plate on a turned, raised parent.
    Entity* parent = Make("Deck");
    parent->transform()->SetPosition({0, 5, 40});
    // The quarter turn carries the child's local (0, 2, 5) to (5, 2, 0), which puts the board at
    // (5, 7, 40) with its long side along world x. Ignoring the parent's turn or height would move
    // the board away from the sampled points.
    parent->transform()->SetEulerDegrees({0, 90, 0});
    Entity* child = Make("Board", parent->transform());
    child->transform()->SetLocalPosition({0, 2, 5});
    auto* board = child->AddComponent<NavMeshSource>();
    board->shape = NavMeshSource::Shape::Plane;
    board->size = {4, 0, 8};
    Build();

    struct Case {
        const char* what;
        Vec3 onSurface;  // a point of the source's surface
        bool walkable;      // expected on the mesh
    };
    const Case cases[] = {
        {"scaled plate, inside its stretched extent", {48, 0, 0}, true},
        {"scaled plate, beyond it", {52, 0, 0}, false},
        {"30 degree ramp", gentle->transform()->TransformPoint({2, 0.1f, 0}), true},
        {"60 degree ramp", steep->transform()->TransformPoint({2, 0.1f, 0}), false},
        {"child plate, along its long side", child->transform()->TransformPoint({0, 0, 3}), true},
        {"child plate, beyond its short side", child->transform()->TransformPoint({3, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavHit hit;
        const bool found = NavMesh::SamplePosition(c.onSurface, hit, 0.5f);
        EXPECT_EQ(found, c.walkable) << "at " << Str(c.onSurface) << ", hit " << Str(hit.position);
        if (found && c.walkable) {
            // Voxels round a slope up by as much as cellSize * tan(slope) plus a cellHeight.
            EXPECT_LT(Flat(hit.position, c.onSurface), 0.05f) << Str(hit.position);
            // The accepted band runs from 0.06 below the true surface to 0.26 above it. On the 30
            // degree ramp, cells of 0.2 alone can add about 0.12.
            EXPECT_NEAR(hit.position.y, c.onSurface.y + 0.1f, 0.16f) << Str(hit.position);
        }
    }
}

TEST_F(NavMeshTest, WalkableFlagDecidesWhetherATopIsGround) {
    struct Case {
        bool walkable;
        float height;
        bool topIsGround;
    };
    // A low non-walkable block within climb height (0.4) merges with the floor it stands on
    // and can still be stepped onto: only taller blocking geometry keeps agents off its top.
    const Case cases[] = {{true, 1.f, true}, {false, 1.f, false}, {true, 0.3f, true}, {false, 0.3f, true}};
    for (int i = 0; i < 4; ++i) {
        // Floors 10 wide set 20 apart leave gaps of 10, so one build serves all four cases without
        // them touching.
        const float x = 20.f * float(i);
        Floor({x, 0, 0}, 10, 10);
        // Centring the block at half its height rests its underside on the floor's top at y = 0.
        Box("Block", {x, cases[i].height / 2, 0}, {4, cases[i].height, 4}, cases[i].walkable);
    }
    Build();
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.walkable ? "walkable" : "blocking") + " block " + std::to_string(c.height) + " high");
        NavHit hit;
        // The sample starts 0.05 above the block's top and reaches 0.2. The floor is at least 0.35
        // below it even for the low blocks, so it cannot be mistaken for the top.
        const bool found = NavMesh::SamplePosition({20.f * float(i), c.height + 0.05f, 0}, hit, 0.2f);
        EXPECT_EQ(found, c.topIsGround) << Str(hit.position);
    }
}

TEST_F(NavMeshTest, SettingsShapeTheMeshAndBadValuesFallBackToDefaults) {
    Floor({0, 0, 0}, 10, 10);
    Entity* go = Make("Settings");
    auto* settings = go->AddComponent<NavMeshSettings>();
    settings->agentRadius = 1.f;
    settings->cellSize = 0.f;  // bad: the default 0.2 applies
    Build();

    EXPECT_TRUE(log.Contains("NAV: scene 'Untitled', object 'Settings': NavMeshSettings.cellSize = 0.00 is out of range"));
    NavHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({7, 0, 0}, hit, 5.f));
    // The floor ends at 5, and a radius of 1 brings the edge to 4. The default radius of 0.4 would
    // give 4.6, outside the tolerance, so this also shows that one bad setting does not discard
    // the good one beside it.
    EXPECT_NEAR(hit.position.x, 4.f, 0.25f) << "the edge recedes by the wider agent radius";
}

TEST_F(NavMeshTest, SourceWithEmptySizeIsReportedAndLeftOut) {
    // The valid floor lets the build succeed, so the test sees the bad source dropped on its own
    // rather than a build with nothing to work on.
    Floor({0, 0, 0}, 10, 10);
    Entity* flat = Box("Flat", {20, 0, 0}, {10, 0, 10});  // a box needs a height
    Build();
    EXPECT_TRUE(log.Contains("NAV: scene 'Untitled', object 'Flat': NavMeshSource size"));
    NavHit hit;
    // The floor's edge is 15 away, so with a reach of 1 only the rejected box could have given a
    // hit.
    EXPECT_FALSE(NavMesh::SamplePosition(flat->transform()->position(), hit, 1.f));
}

TEST_F(NavMeshTest, DebugLinesOutlineTheMesh) {
    Floor({0, 0, 0}, 10, 10);
    Build();
    float boundary = 0.f;
    for (const NavMeshDebugLine& l : NavMesh::DebugLines()) {
        EXPECT_NEAR(l.from.y, 0.05f, 0.15f) << "lines lie just above the floor";
        // Only boundary lines are summed. Lines inside the mesh depend on how it is split into
        // polygons, whereas the outline's length follows from the floor and the agent radius.
        if (l.boundary) boundary += Vec3::Distance(l.from, l.to);
    }
    // The eroded square is 9.2 on a side.
    EXPECT_NEAR(boundary, 4 * 9.2f, 4 * 9.2f * 0.05f);
    NavMesh::RemoveAllNavMeshData();
    EXPECT_TRUE(NavMesh::DebugLines().empty());
}

TEST_F(NavMeshTest, SceneLoadBuildsItsMeshAndUnloadDropsIt) {
    // The floor's centre is at y = -0.1 with a height of 0.2, so its top lies at y = 0. The test
    // never calls Build: the mesh has to come from loading the scene.
    auto file = WriteAsset("scenes/navroom.json", R"({
      "objects": [
        { "name": "Floor", "transform": { "position": [0, -0.1, 0] },
          "components": [ { "type": "NavMeshSource", "shape": "Box", "size": [20, 0.2, 20] } ] },
        { "name": "Settings", "components": [ { "type": "NavMeshSettings", "agentRadius": 0.6 } ] },
        { "name": "Runner", "transform": { "position": [-5, 0, 0] },
          "components": [ { "type": "NavAgent", "speed": 5, "stoppingDistance": 0.5,
                            "avoidance": "High" } ] }
      ]
    })");
    std::vector<std::string> reports;
    Scene* scene = world.LoadSceneFile(file, LoadMode::Single, &reports);
    ASSERT_NE(scene, nullptr);
    // The message is evaluated only when the check fails, which is when the list has an entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(log.Contains("NAV: built navigation mesh for scene navroom in "));

    NavHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({11, 0, 0}, hit, 2.f));
    EXPECT_NEAR(hit.position.x, 9.4f, 0.25f) << "built with the scene's agent radius";

    auto* runner = At("Runner")->GetComponent<NavAgent>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->speed, 5.f);
    ASSERT_TRUE(runner->SetDestination({5, 0, 0}));
    // The run is 10 units at speed 5, about 2 seconds, so the limit of 4 leaves room for speeding
    // up and slowing down. Requiring a path first keeps the remaining distance from counting
    // before there is a route.
    EXPECT_TRUE(StepUntil(4.f, [&] { return runner->hasPath() && runner->remainingDistance() <= 0.5f; }));
    EXPECT_NEAR(Flat(runner->transform()->position(), {5, 0, 0}), 0.5f, 0.2f);

    world.UnloadScene(scene);
    // The mesh is checked one frame after the unload, so a drop made during that frame counts as
    // well.
    StepFrames(1);
    EXPECT_FALSE(NavMesh::exists()) << "the scene's geometry left with it";
}

}  // namespace
}  // namespace vk::test
