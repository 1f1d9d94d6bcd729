// Navigation agents: planning, arriving, holding, following outside moves, and leaving the
// Transform alone when disabled.
#include "platform/nav/NavFixture.h"

namespace vk::test {
namespace {

// A 20 x 20 room (walkable x, z within ±9.6) split by a wall from z = -6 to 6 at x = 0.
class NavAgentTest : public NavMeshTest {
protected:
    // Floor and wall must be laid down before Build, which makes the mesh from them.
    void SetUp() override {
        Floor({0, 0, 0}, 20, 20);
        Wall(wall);
        Build();
    }
    // Kept as a member because the tests also ask it whether an agent has walked into the wall.
    // The mesh stays 0.4 clear of it, so there is a passage at both ends, between 6.4 and 9.6 in
    // z.
    const Footprint wall{-0.5f, 0.5f, -6.f, 6.f};
    // Two points below the wall's end: a straight walk along z = -8.
    const Vec3 west{-5, 0, -8}, east{5, 0, -8};
};

TEST_F(NavAgentTest, ArrivesAroundTheWallAndRemainingDistanceFallsToStoppingDistance) {
    for (float stopping : {0.f, 1.f, 2.5f}) {
        SCOPED_TRACE("stoppingDistance " + std::to_string(stopping));
        NavAgent* agent = Agent({-5, 0, 0});
        agent->stoppingDistance = stopping;
        // The same route asked for directly from the mesh, as an independent measure for the
        // agent's remaining distance.
        NavMeshPath planned;
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, planned));

        ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
        EXPECT_TRUE(agent->pathPending());
        EXPECT_TRUE(std::isinf(agent->remainingDistance())) << "unknown until planned";
        EXPECT_EQ(agent->destination(), (Vec3{5, 0, 0}));

        // Planning happens in the next frame, not inside SetDestination, so the pending state
        // above can be seen only before this step.
        StepFrames(1);
        EXPECT_FALSE(agent->pathPending());
        EXPECT_TRUE(agent->hasPath());
        EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
        // The agent may already have moved a little in the frame that planned the path, hence the
        // tolerance.
        EXPECT_NEAR(agent->remainingDistance(), Length(planned.corners), 0.3f);

        bool enteredWall = false;
        // Both conditions are needed: a slow agent may not have got going yet, and a near one may
        // still be rolling. The way round is about 17 units, some 5 seconds at 3.5 per second, so
        // 15 seconds are ample.
        const bool settled = StepUntil(15.f, [&] {
            // Sampled at every step, because an agent that cuts through the wall would still
            // arrive and leave no other trace.
            enteredWall |= wall.Contains(agent->transform()->position());
            return agent->velocity().length() < 0.01f && agent->remainingDistance() <= stopping + 0.05f;
        });
        EXPECT_TRUE(settled) << "stuck at " << Str(agent->transform()->position()) << " with "
                             << agent->remainingDistance() << " to go";
        EXPECT_FALSE(enteredWall);
        // With 2.5 the agent has to come to rest between 2.25 and 2.55 units from the goal. With 0
        // this bound always holds, and the distance check further down takes over.
        EXPECT_GE(agent->remainingDistance(), stopping - 0.25f) << "braked too early";
        EXPECT_TRUE(agent->hasPath()) << "the path stays on arrival";
        EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
        if (stopping == 0.f) {
            EXPECT_LT(Flat(agent->transform()->position(), {5, 0, 0}), 0.1f);
        }

        // Removed at once so that the next round's agent does not meet it in the crowd.
        Object::DestroyAtOnce(agent->entity());
    }
}

TEST_F(NavAgentTest, DestinationOnAnUnreachableIslandGivesAPartialPath) {
    Floor({16, 0, 0}, 6, 6);
    // The fixture has already built its mesh, so the new floor counts only after another build.
    // The island runs from x = 13 to 19, a gap of 3 units from the room's edge at 10.
    Build();
    NavAgent* agent = Agent({5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({16, 0, 0}));
    ASSERT_TRUE(StepUntil(1.f, [&] { return !agent->pathPending(); }));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathPartial);
    // It walks to the edge nearest the island and waits there, still partial.
    StepSeconds(4.f);
    EXPECT_NEAR(agent->transform()->position().x, 9.6f, 0.3f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathPartial);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavAgentTest, SetDestinationAcceptsOnlyPointsNearTheMesh) {
    NavAgent* agent = Agent(west);
    struct Case {
        Vec3 target;
        bool accepted;
    };
    const Case cases[] = {
        {east, true},
        {{5, 3, -8}, true},    // a ladder above the floor
        {{5, 6, -8}, false},   // out of reach overhead
        {{11, 0, -8}, true},   // just beyond the edge
        {{15, 0, -8}, false},  // far beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.target));
        // Sets a known destination before each case, so a refusal can be told from a target that
        // was taken.
        ASSERT_TRUE(agent->SetDestination(east));
        EXPECT_EQ(agent->SetDestination(c.target), c.accepted);
        // An accepted target is reported exactly as given, not moved onto the mesh: the one 3
        // units up keeps its height.
        EXPECT_EQ(agent->destination(), c.accepted ? c.target : east) << "a refused target keeps the old one";
    }
}

TEST_F(NavAgentTest, HeldAgentStaysPutUntilReleased) {
    struct Case {
        const char* what;
        void (*hold)(NavAgent&);
        void (*release)(NavAgent&);
    };
    // Four ways to hold an agent that must all act alike. The last matters because comparisons
    // such as < and <= with a NaN are false, so a plain test for speed <= 0 would not catch it,
    // and one NaN in the simulation would spread to the position.
    const Case cases[] = {
        {"isStopped", [](NavAgent& a) { a.isStopped = true; }, [](NavAgent& a) { a.isStopped = false; }},
        {"speed 0", [](NavAgent& a) { a.speed = 0.f; }, [](NavAgent& a) { a.speed = 3.5f; }},
        {"negative speed", [](NavAgent& a) { a.speed = -0.3f; }, [](NavAgent& a) { a.speed = 3.5f; }},
        {"speed not a number", [](NavAgent& a) { a.speed = std::nanf(""); }, [](NavAgent& a) { a.speed = 3.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgent* agent = Agent(west);
        c.hold(*agent);
        // Lets the agent settle onto the mesh before its place is recorded. Otherwise a small
        // correction could be taken for walking.
        StepFrames(1);
        const Vec3 start = agent->transform()->position();
        ASSERT_TRUE(agent->SetDestination(east));
        StepSeconds(2.f);
        EXPECT_LT(Flat(agent->transform()->position(), start), 1e-3f);
        // Holding stops the movement, not the planning: the path is complete and still the whole
        // 10 units long.
        EXPECT_TRUE(agent->hasPath());
        EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathComplete);
        EXPECT_NEAR(agent->remainingDistance(), 10.f, 0.1f);

        c.release(*agent);
        // 10 units at 3.5 per second take about 3 seconds with the run-up, half the time allowed.
        EXPECT_TRUE(StepUntil(6.f, [&] { return Flat(agent->transform()->position(), east) < 0.1f; }));
        Object::DestroyAtOnce(agent->entity());
    }
}

TEST_F(NavAgentTest, StoppingMidWayBrakesThenHoldsAndResetPathDropsThePath) {
    NavAgent* agent = Agent(west);
    ASSERT_TRUE(agent->SetDestination(east));
    // Speeding up to 3.5 at 8 per second² takes about 0.44 seconds, so after one second the agent
    // is at full speed and the braking distance below can be relied on.
    StepSeconds(1.f);
    ASSERT_NEAR(agent->velocity().length(), 3.5f, 0.1f) << "at top speed";
    const Vec3 atStop = agent->transform()->position();
    agent->isStopped = true;
    StepSeconds(1.f);
    const Vec3 halted = agent->transform()->position();
    // Braking from 3.5 at 8 per second² takes 3.5² / 16 = 0.77.
    EXPECT_LT(Flat(halted, atStop), 0.9f);
    EXPECT_GT(Flat(halted, atStop), 0.5f) << "brakes, does not freeze";
    // A second interval tells a true halt from slow creeping after the brakes.
    StepSeconds(1.f);
    EXPECT_LT(Flat(agent->transform()->position(), halted), 1e-3f);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // Without a path the distance is 0, not infinite as it is while a path is pending.
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::PathInvalid);
    // The hold is lifted so that the missing path is the one thing left to keep the agent still.
    agent->isStopped = false;
    StepSeconds(1.f);
    EXPECT_LT(Flat(agent->transform()->position(), halted), 1e-3f) << "no path, nowhere to go";
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsTransformAlone) {
    struct Case {
        const char* what;
        void (*set)(NavAgent&, bool on);
    };
    const Case cases[] = {
        {"agent disabled", [](NavAgent& a, bool on) { a.SetEnabled(on); }},
        {"object deactivated", [](NavAgent& a, bool on) { a.entity()->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgent* agent = Agent(west);
        ASSERT_TRUE(agent->SetDestination(east));
        StepSeconds(0.5f);
        // Switched off in the middle of a walk, when the simulation has most reason to go on
        // writing positions.
        c.set(*agent, false);
        const Vec3 placed{3, 0, 8};
        agent->transform()->SetPosition(placed);
        StepSeconds(1.f);
        // Compared exactly: even a tiny correction would mean the agent still writes to the
        // transform.
        EXPECT_EQ(agent->transform()->position(), placed);
        EXPECT_FALSE(agent->hasPath());
        EXPECT_FALSE(agent->isOnNavMesh());
        // Emptied first, so the message found below must come from the call that follows.
        log.Clear();
        EXPECT_FALSE(agent->SetDestination(east));
        EXPECT_TRUE(log.Contains("NAV: SetDestination on agent 'Agent' while it is disabled or inactive"));

        // Enabled again, it starts from where it was put, not from where it left the crowd.
        c.set(*agent, true);
        StepFrames(1);
        EXPECT_LT(Flat(agent->transform()->position(), placed), 0.05f);
        // Six units along z = 8, past the far end of the wall, so the time limit need not cover a
        // detour.
        ASSERT_TRUE(agent->SetDestination({-3, 0, 8}));
        EXPECT_TRUE(StepUntil(4.f, [&] { return Flat(agent->transform()->position(), {-3, 0, 8}) < 0.1f; }));
        Object::DestroyAtOnce(agent->entity());
    }
}

TEST_F(NavAgentTest, TransformMovedByAScriptIsFollowed) {
    NavAgent* agent = Agent(west);
    ASSERT_TRUE(agent->SetDestination(east));
    StepSeconds(0.5f);
    const Vec3 moved{-5, 0, 8};
    // A script moves the object while the agent is walking. One frame later the agent must have
    // taken over that place, with a tolerance for the step it may already have walked from there.
    agent->transform()->SetPosition(moved);
    StepFrames(1);
    EXPECT_LT(Flat(agent->transform()->position(), moved), 0.2f) << "not snapped back to the crowd's old place";
    EXPECT_EQ(agent->destination(), east);
    // The wall now lies across the straight line to the goal. The way round is about 21 units, a
    // little over 6 of the 8 seconds, so the old path cannot simply be carried on.
    EXPECT_TRUE(StepUntil(8.f, [&] { return Flat(agent->transform()->position(), east) < 0.1f; }));
}

TEST_F(NavAgentTest, WarpJumpsOntoTheMeshAndKeepsTheDestination) {
    NavAgent* agent = Agent(west);
    ASSERT_TRUE(agent->SetDestination(east));
    StepSeconds(0.5f);

    const Vec3 before = agent->transform()->position();
    // Far outside the room, with no mesh near enough to land on.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_EQ(agent->transform()->position(), before) << "a failed warp moves nothing";

    // Lands in the passage at the wall's far end. The point is half a unit up, so the check also
    // covers the drop to the floor.
    ASSERT_TRUE(agent->Warp({0, 0.5f, 8}));
    EXPECT_LT(Vec3::Distance(agent->transform()->position(), {0, 0, 8}), 0.05f) << "on the mesh below the point";
    EXPECT_TRUE(agent->pathPending()) << "the destination is planned again from the new place";
    EXPECT_TRUE(StepUntil(8.f, [&] { return Flat(agent->transform()->position(), east) < 0.1f; }));
}

TEST_F(NavAgentTest, SetVelocityZeroIsADeadStop) {
    NavAgent* agent = Agent(west);
    ASSERT_TRUE(agent->SetDestination(east));
    StepSeconds(1.f);
    // Clears the speed at once. Without it the agent would brake and roll on for about 0.77 units,
    // as the stopping test shows. Zero speed and the stop flag then keep it from picking up again.
    agent->SetVelocity(Vec3::zero());
    agent->speed = 0.f;
    agent->isStopped = true;
    const Vec3 at = agent->transform()->position();
    StepSeconds(0.5f);
    EXPECT_LT(Flat(agent->transform()->position(), at), 1e-3f);
    EXPECT_EQ(agent->velocity(), Vec3::zero());
}

TEST_F(NavAgentTest, RotationAndPositionFlagsDecideWhatTheTransformFollows) {
    struct Case {
        const char* what;
        bool updatePosition, updateRotation;
    };
    const Case cases[] = {
        {"both", true, true},
        {"position only", true, false},
        {"rotation only", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgent* agent = Agent(west);
        agent->updatePosition = c.updatePosition;
        agent->updateRotation = c.updateRotation;
        // The flags are set before the first frame, so the start is recorded with them already in
        // force.
        StepFrames(1);
        const Vec3 start = agent->transform()->position();
        ASSERT_TRUE(agent->SetDestination(east));  // due +x: a quarter turn from facing +z

        // At 120 degrees per second a quarter second allows 30 degrees, plus 2 of slack. The full
        // quarter turn takes at least 0.75 seconds and is over well before the later reading.
        StepSeconds(0.25f);
        const float early = Quat::Angle(agent->transform()->rotation(), Quat::identity());
        StepSeconds(1.75f);
        const float late = Quat::Angle(agent->transform()->rotation(), Quat::identity());
        if (c.updateRotation) {
            EXPECT_GT(early, 5.f);
            EXPECT_LE(early, 120.f * 0.25f + 2.f) << "no faster than angularSpeed";
            EXPECT_NEAR(late, 90.f, 3.f);
            EXPECT_GT(agent->transform()->forward().x, 0.99f);
        } else {
            // Exactly zero: with rotation switched off nothing may touch the initial facing.
            EXPECT_EQ(late, 0.f);
        }
        // Measured on the simulated position, because the transform stands still when
        // updatePosition is off. Two seconds with the run-up give about 6 units.
        const float walked = Flat(agent->nextPosition(), start);
        EXPECT_GT(walked, 4.f) << "the simulation walks either way";
        if (c.updatePosition) {
            EXPECT_LT(Flat(agent->transform()->position(), agent->nextPosition()), 1e-3f);
        } else {
            EXPECT_EQ(agent->transform()->position(), start);
        }
        Object::DestroyAtOnce(agent->entity());
    }
}

TEST_F(NavAgentTest, RebuildingTheMeshKeepsAgentsWalkingAndDestroyedAgentsLeave) {
    NavAgent* a = Agent(west, "A");
    NavAgent* b = Agent({-5, 0, 8}, "B");
    ASSERT_TRUE(a->SetDestination(east));
    ASSERT_TRUE(b->SetDestination({5, 0, 8}));
    StepSeconds(0.5f);
    // The mesh is replaced while both agents are under way. A is given no new destination
    // afterwards, so it has to carry its goal over to the new mesh.
    Build();
    Object::Destroy(b->entity());
    // Destroy is deferred, so the crowd can drop B only once frames have run.
    StepFrames(2);
    EXPECT_EQ(world.ServiceOf<NavigationWorld>().agentCount(), 1);
    EXPECT_TRUE(StepUntil(6.f, [&] { return Flat(a->transform()->position(), east) < 0.1f; }));
}

// A scene loading over another wakes its agents while the old scene's mesh is still up: they
// must not snap to that mesh's floors (a floor of the old level, inside a wall of the new one)
// but wait for their own scene's mesh.
TEST_F(NavAgentTest, AnAgentWakingBeforeItsScenesMeshWaitsForItInsteadOfSnappingToTheOldOne) {
    Scene* next = world.CreateScene("Next");
    Entity* deck = world.CreateObject("UpperDeck", next);
    // The deck is 0.2 thick and centred at 2.9, so its top is at 3, where the agent is placed. The
    // old scene's floor lies right below at 0.
    deck->transform()->SetPosition({-5, 2.9f, -8});
    auto* src = deck->AddComponent<NavMeshSource>();
    src->shape = NavMeshSource::Shape::Box;
    src->size = {6, 0.2f, 6};
    Entity* go = world.CreateObject("Lookout", next);
    go->transform()->SetPosition({-5, 3, -8});
    go->AddComponent<NavAgent>();
    // The agent has already been added while the old mesh was up. This build is the first that
    // includes the deck.
    Build();
    StepFrames(2);
    EXPECT_NEAR(go->transform()->position().y, 3.f, 0.15f) << "it stands on its own deck, not on the old floor below";
}

TEST_F(NavAgentTest, AgentsWalkingHeadOnPassWithoutOverlapping) {
    NavAgent* a = Agent(west, "A");
    // The two lanes are 0.1 apart, so without avoidance the centres would pass at about that
    // distance.
    NavAgent* b = Agent({5, 0, -7.9f}, "B");
    ASSERT_TRUE(a->SetDestination(east));
    ASSERT_TRUE(b->SetDestination({-5, 0, -7.9f}));
    float closest = 1e9f;
    const bool both = StepUntil(10.f, [&] {
        // The smallest distance has to be gathered at every step, since the meeting lasts a moment
        // and is over long before both arrive.
        closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
        return Flat(a->transform()->position(), east) < 0.15f && Flat(b->transform()->position(), {-5, 0, -7.9f}) < 0.15f;
    });
    EXPECT_TRUE(both);
    // Touching circles would be 0.8 apart, so this grants the avoidance 0.2 of slack.
    EXPECT_GT(closest, 0.6f) << "radii 0.4 each";
}

TEST_F(NavAgentTest, CrowdTakesMoreAgentsThanItsFirstSize) {
    // 12 columns clear of the wall by 2 units, 9 rows 2 apart: 108 agents.
    std::vector<NavAgent*> agents;
    // Counting in floats is exact here, since the values are small whole numbers, so the row at z
    // = 7 is included.
    for (float z = -9.f; z <= 7.f; z += 2.f)
        for (float x : {-9.f, -7.6f, -6.2f, -4.8f, -3.4f, -2.f, 2.f, 3.4f, 4.8f, 6.2f, 7.6f, 9.f})
            agents.push_back(Agent({x, 0, z}));
    // The test says something only while there are more agents than the crowd first has room for,
    // so a thinner grid must fail here instead of passing quietly.
    ASSERT_GT(agents.size(), 64u);
    std::vector<Vec3> start;
    for (NavAgent* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        start.push_back(a->transform()->position());
        // Everyone walks one unit the same way, which keeps the spacing and leaves no one a reason
        // to give way. The last row ends at z = 8, still on the mesh.
        ASSERT_TRUE(a->SetDestination(start.back() + Vec3{0, 0, 1}));
    }
    StepSeconds(2.f);
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_NEAR(Flat(agents[i]->transform()->position(), start[i]), 1.f, 0.2f) << "agent " << i;
}

// Has no SetUp of its own, so its tests begin without the room and its mesh.
class NavAgentNoMeshTest : public NavMeshTest {};

TEST_F(NavAgentNoMeshTest, AgentsWithoutAMeshLogOnceAndStayPutUntilOneIsBuilt) {
    NavAgent* a = Agent({1, 0, 1}, "A");
    NavAgent* b = Agent({2, 0, 2}, "B");
    StepFrames(30);
    // One message for both agents over 30 frames: neither the frame nor the agent may multiply it.
    EXPECT_EQ(NavErrors(), 1);
    EXPECT_TRUE(log.Contains("NAV: there is no navigation mesh, so 2 agent(s) stay put"));
    EXPECT_EQ(a->transform()->position(), (Vec3{1, 0, 1}));
    EXPECT_EQ(b->transform()->position(), (Vec3{2, 0, 2}));
    EXPECT_FALSE(a->SetDestination({3, 0, 3}));
    // With no mesh the distance is unknown, which is told as infinity, so a caller waiting for a
    // small distance does not think it has arrived.
    EXPECT_TRUE(std::isinf(a->remainingDistance()));

    Floor({0, 0, 0}, 10, 10);
    Build();
    // Asked straight after Build with no frame between, so the build itself has to take in the
    // agents that were waiting.
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({-3, 0, -3}));
    EXPECT_TRUE(StepUntil(4.f, [&] { return Flat(a->transform()->position(), {-3, 0, -3}) < 0.1f; }));
}

TEST_F(NavAgentNoMeshTest, AgentPlacedFarFromTheMeshIsReportedOnceAndStays) {
    Floor({0, 0, 0}, 10, 10);
    Build();
    NavAgent* lost = Agent({40, 0, 40}, "Lost");
    // Twenty frames give a message repeated per frame ample chance to show.
    StepFrames(20);
    EXPECT_EQ(NavErrors(), 1);
    EXPECT_TRUE(log.Contains("NAV: scene 'Untitled', object 'Lost': agent at (40.00, 0.00, 40.00) is not on the navigation mesh"));
    EXPECT_EQ(lost->transform()->position(), (Vec3{40, 0, 40}));
    // Carried onto the mesh by a script, it joins.
    lost->transform()->SetPosition({1, 0, 1});
    StepFrames(1);
    EXPECT_TRUE(lost->isOnNavMesh());
}

}  // namespace
}  // namespace vk::test
