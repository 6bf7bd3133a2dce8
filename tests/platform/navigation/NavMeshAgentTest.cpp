/*
 * Walks agents over a baked 20 x 20 floor and checks where they go, how fast they move and what
 * they report on the way. A test places boxes, bakes, spawns an agent, sets a destination and then
 * steps frames; the predicate given to RunUntil often doubles as a check made after each frame.
 * SetDestination leaves the path pending until a later step plans it, so path state is read after
 * at least one frame. The fixture's list of boxes is the reference for whether an agent has walked
 * into something.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "NavWorld.h"
#include "platform/log/Log.h"
#include "support/AllocationCounter.h"

using namespace nk;
using navtest::NavWorld;

using NavAgent = NavWorld;

namespace {

// With x as the first argument, 0 degrees is +z and 90 degrees is +x, so an agent that turns from
// its spawn direction towards +x counts up from 0 to 90.
float YawDegrees(Vec3 forward) {
    return std::atan2(forward.x, forward.z) * kRad2Deg;
}

}  // namespace

TEST_F(NavAgent, ReachesAPointBehindAWallWithoutEnteringIt) {
    // Covers x -0.5 to 0.5 and z -4 to 4, so the straight line along z = 0 from start to goal is
    // blocked and the agent has to round one end.
    AddBox({0, 1, 0}, {0.5f, 1, 4});
    Bake();
    NavMeshAgent* agent = Spawn({-5, 0, 0});
    Transform& t = agent->transform();
    const Vec3 goal{5, 0, 0};

    ASSERT_TRUE(agent->SetDestination(goal));
    // No frame has run yet, so there is no plan and the distance is reported as infinite. A caller
    // that compares it with a small threshold cannot mistake this state for arrival.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), std::numeric_limits<float>::infinity());

    int frames = 0;
    bool checkedPlan = false;
    bool arrived = RunUntil(
        [&] {
            // Looks at the plan once, after the first frame, while the agent has hardly moved and
            // the remaining distance is still close to the whole path.
            if (!checkedPlan) {
                checkedPlan = true;
                EXPECT_FALSE(agent->pathPending());
                EXPECT_TRUE(agent->hasPath());
                // From (-5, 0) to the wall's end at (0, 4) is hypot(5, 4), about 6.4, and the same
                // again on the far side. That makes 12.8, where the straight line is 10, so a plan
                // through the wall would fail here.
                EXPECT_GT(agent->remainingDistance(), 2 * std::hypot(5.f, 4.f));
            }
            EXPECT_FALSE(InsideAnyBox(t.position()))
                << "walked into the wall at x " << t.position().x << " z " << t.position().z;
            // Never above top speed (give or take a slide along the mesh edge at a corner),
            // and no faster from rest than the acceleration allows.
            float s = agent->velocity().Length();
            EXPECT_LE(s, agent->speed * 1.01f);
            // The counter goes up once per frame inside this check, so after frame n the limit is
            // acceleration times n / 60. Returning before this line would leave the counter behind
            // the real time.
            EXPECT_LE(s, agent->acceleration * kDt * ++frames + 1e-3f);
            return Arrived(*agent);
        },
        10);
    ASSERT_TRUE(arrived);
    EXPECT_LT(Across(t.position(), goal), 0.1f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    // Braking ends on the point, and the agent stays there.
    Run(0.5f);
    EXPECT_LT(Across(t.position(), goal), 0.01f);
    EXPECT_NEAR(agent->velocity().Length(), 0.f, 1e-4f);
    EXPECT_NEAR(t.position().y, 0.f, 0.01f);
}

TEST_F(NavAgent, TurnsTowardsWhereItWalksAtItsAngularSpeed) {
    Bake();
    NavMeshAgent* agent = Spawn({-5, 0, 0});  // facing +z
    // At 90 degrees a second, half a second turns the agent from 0 to about 45. One frame is worth
    // 1.5 degrees, which the tolerance of 2 absorbs. After another second it could have reached
    // 135, but it has to stop at 90, the direction of its walk.
    agent->angularSpeed = 90;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(0.5f);
    EXPECT_NEAR(YawDegrees(agent->transform().forward()), 45.f, 2.f);
    Run(1.f);
    EXPECT_NEAR(YawDegrees(agent->transform().forward()), 90.f, 0.5f);
}

TEST_F(NavAgent, StopsAtItsStoppingDistanceWithOrWithoutBraking) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    };
    for (Case c : {Case{1.5f, true}, Case{0.f, true}, Case{1.5f, false}, Case{0.f, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        // The first case bakes the mesh and the later ones reuse it, since the floor is the same
        // for all four.
        if (!nav.navMesh()) Bake();
        NavMeshAgent* agent = Spawn({-8, 0, 2});
        agent->stoppingDistance = c.stoppingDistance;
        agent->autoBraking = c.autoBraking;
        const Vec3 goal{0, 0, 2};
        ASSERT_TRUE(agent->SetDestination(goal));
        // Infinity makes the braking limit infinite for the first frame, when no earlier distance
        // has been recorded.
        float leftBefore = std::numeric_limits<float>::infinity();
        float lastSpeed = 0, speedBeforeLast = 0;  // of the last two frames that moved
        ASSERT_TRUE(RunUntil(
            [&] {
                float s = agent->velocity().Length();
                // Stopping from speed v at deceleration a takes v * v / (2 * a), so v may not
                // exceed sqrt(2 * a * left). The distance is the one stored on the previous frame,
                // because the speed belongs to the step that started there.
                if (c.autoBraking) {
                    // From this speed it can still stop within what was left.
                    EXPECT_LE(s, std::sqrt(2 * agent->acceleration * leftBefore) + 1e-3f)
                        << leftBefore << " before the stop";
                }
                leftBefore = agent->remainingDistance() - c.stoppingDistance;
                // Frames at rest are skipped, so both values describe motion. The checks below use
                // the older one, which the final step onto the stopping point cannot distort.
                if (s > 0) {
                    speedBeforeLast = lastSpeed;
                    lastSpeed = s;
                }
                // The agent is also at rest at x = -8 before it sets off, so zero speed counts as
                // the stop only beyond x = -7. The path must still exist: stopping at the distance
                // does not clear it.
                return s == 0 && agent->hasPath() && agent->transform().position().x > -7;
            },
            5));
        if (c.autoBraking) {
            EXPECT_LT(speedBeforeLast, 0.5f * agent->speed) << "slowed over the last stretch";
        } else {
            EXPECT_NEAR(speedBeforeLast, agent->speed, 1e-3f) << "full speed into the stop";
        }
        float reached = agent->transform().position().x;
        // The walk runs along +x to x = 0, so a stopping distance of 1.5 should leave the agent
        // near x = -1.5, with the same 1.5 reported as remaining.
        EXPECT_NEAR(Across(agent->transform().position(), goal), c.stoppingDistance, 0.02f);
        EXPECT_NEAR(agent->remainingDistance(), c.stoppingDistance, 0.02f);
        Run(0.5f);
        EXPECT_FLOAT_EQ(agent->transform().position().x, reached) << "crept on";
        // Removes the agent before the next case spawns another at the same place.
        engine.scene().DestroyImmediate(&agent->gameObject());
    }
}

TEST_F(NavAgent, IsStoppedHoldsTheAgentOnItsPathUntilResumed) {
    Bake();
    NavMeshAgent* agent = Spawn({-8, 0, 0});
    const Vec3 goal{8, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(1);
    agent->SetStopped(true);
    Run(1);  // brakes from full speed within half a second
    const Vec3 held = agent->transform().position();
    // Taken once the agent is at rest, so the next second must leave both position and remaining
    // distance unchanged.
    const float left = agent->remainingDistance();
    Run(1);
    EXPECT_LT(Vec3::Distance(agent->transform().position(), held), 1e-5f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), left);
    // The walk is 16 long. More than 5 left shows that the agent stands still because it was
    // stopped, not because it arrived.
    EXPECT_GT(left, 5.f);
    EXPECT_EQ(agent->velocity().Length(), 0.f);

    agent->SetStopped(false);
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 5));
    EXPECT_LT(Across(agent->transform().position(), goal), 0.1f);
}

TEST_F(NavAgent, UpdateSwitchesKeepTheObjectWhileTheAgentWalksOn) {
    struct Case {
        bool position, rotation;
    };
    Bake();
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " rotation " << c.rotation);
        NavMeshAgent* agent = Spawn({-5, 0, -3});
        agent->updatePosition = c.position;
        agent->updateRotation = c.rotation;
        const Vec3 start = agent->transform().position();
        ASSERT_TRUE(agent->SetDestination({5, 0, -3}));
        Run(1);
        // nextPosition is the agent's own place on the mesh, which moves on from x = -5 even when
        // the object's transform is left alone.
        EXPECT_GT(agent->nextPosition().x, -3.f) << "the agent itself must walk";
        // Both checks work in two directions: the transform must equal its starting value exactly
        // when the switch is off. The object spawns facing +z and walks along +x, so with rotation
        // updates on it has to turn away from identity.
        EXPECT_EQ(agent->transform().position() == start, !c.position);
        EXPECT_EQ(agent->transform().rotation() == Quat::Identity(), !c.rotation);
        engine.scene().DestroyImmediate(&agent->gameObject());
    }
}

TEST_F(NavAgent, WithPositionUpdatesOffItArrivesAloneAndResyncsOnRequest) {
    Bake();
    NavMeshAgent* agent = Spawn({-5, 0, 0});
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({3, 0, 0}));
    // Arrived reads the agent's remaining distance and not the transform, so it becomes true
    // although the object never leaves its spawn point.
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 5));
    EXPECT_EQ(agent->transform().position(), Vec3(-5, 0, 0));
    EXPECT_LT(Across(agent->nextPosition(), {3, 0, 0}), 0.1f);

    // Warp brings the agent back to where the object is.
    ASSERT_TRUE(agent->Warp(agent->transform().position()));
    EXPECT_LT(Across(agent->nextPosition(), {-5, 0, 0}), 1e-3f);

    // Switching position updates on puts the object where the agent walked to.
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    Run(3);
    agent->updatePosition = true;
    // A single frame has to be enough, since the object is placed at the agent's position and does
    // not walk there.
    Run(kDt);
    EXPECT_LT(Across(agent->transform().position(), {0, 0, 4}), 0.1f);
}

TEST_F(NavAgent, DestinationOffTheMeshSnapsToTheNearestReachablePointOrFails) {
    AddBox({-4, 1, -4}, {1, 1, 1});
    // A closed room around (6, 0, 6).
    AddBox({6, 1, 4}, {2, 1, 0.25f});
    // Together the four thin boxes enclose x 4 to 8 and z 4 to 8. The floor inside stays walkable
    // but has no connection to the rest, which is what makes the path partial.
    AddBox({6, 1, 8}, {2, 1, 0.25f});
    AddBox({4, 1, 6}, {0.25f, 1, 2});
    AddBox({8, 1, 6}, {0.25f, 1, 2});
    Bake();
    struct Case {
        const char* what;
        Vec3 target;
        bool accepted;
        NavPathStatus status;
    };
    // The first target lies inside the box that covers -5 to -3 on both axes and moves to free
    // floor beside it. The second can only be approached. The third is 30 beyond the map's edge on
    // both axes, so the request is refused.
    const Case cases[] = {
        {"inside a box", {-4.2f, 0, -3.9f}, true, NavPathStatus::Complete},
        {"inside a closed room", {6, 0, 6}, true, NavPathStatus::Partial},
        {"far off the map", {40, 0, 40}, false, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* agent = Spawn({0, 0, 0});
        Run(kDt);
        ASSERT_EQ(agent->SetDestination(c.target), c.accepted);
        if (!c.accepted) {
            // A refused request must leave nothing behind, so time passes before checking that
            // there is no path and that the agent has not moved.
            Run(0.5f);
            EXPECT_FALSE(agent->hasPath());
            EXPECT_FALSE(agent->pathPending());
            EXPECT_EQ(agent->transform().position(), Vec3(0, 0, 0));
        } else {
            // The remaining distance runs to the end of the path found, so an agent on a partial
            // path arrives too.
            ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 10));
            EXPECT_EQ(agent->pathStatus(), c.status);
            Vec3 p = agent->transform().position();
            EXPECT_FALSE(InsideAnyBox(p, settings.agentRadius - 0.05f));
            // destination() is compared apart from the requested target because it holds the point
            // the request was moved to.
            EXPECT_LT(Across(p, agent->destination()), 0.1f);
            // For the room, the outer wall faces lie 2.25 from the centre and the agent radius
            // comes on top, so 3 leaves little room for stopping anywhere but right outside.
            EXPECT_LT(Across(p, c.target), 3.f);
        }
        engine.scene().DestroyImmediate(&agent->gameObject());
    }
}

TEST_F(NavAgent, DisabledAgentDoesNothingAndStartsAfreshWhereItIsPut) {
    Bake();
    NavMeshAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Run(0.5f);
    agent->SetEnabled(false);
    const Vec3 frozen = agent->transform().position();
    // A disabled agent refuses destinations, has lost its path and is gone from the system's list,
    // so enabling it later does not resume the old walk.
    EXPECT_FALSE(agent->SetDestination({8, 0, 0}));
    Run(1);
    EXPECT_EQ(agent->transform().position(), frozen);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(std::count(nav.agents().begin(), nav.agents().end(), agent), 0);

    // Moved while disabled: the agent must start from here once enabled, not from where it was
    // frozen.
    agent->transform().SetPosition({0, 0, -6});
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 6));
    EXPECT_LT(Across(agent->transform().position(), {0, 0, 6}), 0.1f);
}

TEST_F(NavAgent, FollowsItsObjectWhenSomethingElseMovesIt) {
    AddBox({0, 1, 4}, {2, 1, 1});
    Bake();
    NavMeshAgent* agent = Spawn({-8, 0, -6});
    ASSERT_TRUE(agent->SetDestination({8, 0, -6}));
    Run(0.5f);
    // Respawned elsewhere mid-walk: the walk goes on from there.
    agent->transform().SetPosition({0, 0, 8});
    // The box covers x -2 to 2 and z 3 to 5. The straight line from (0, 8) to (8, -6) meets z = 5
    // at x of about 1.7, inside that box, so the walk has to be planned anew from the new position
    // and around it.
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 10));
    EXPECT_LT(Across(agent->transform().position(), {8, 0, -6}), 0.1f);
    EXPECT_FALSE(InsideAnyBox(agent->transform().position()));

    // Knocked into a wall: put back onto the floor beside it.
    agent->transform().SetPosition({0.3f, 0, 3.4f});
    Run(kDt);
    // The point (0.3, 3.4) lies 0.4 inside the face at z = 3. Clearing that face by the agent
    // radius takes less than 1, so the agent may not be moved to some distant place.
    EXPECT_FALSE(InsideAnyBox(agent->transform().position(), settings.agentRadius - 0.05f));
    EXPECT_LT(Across(agent->transform().position(), {0.3f, 0, 3.4f}), 1.f);
}

TEST_F(NavAgent, ResetPathForgetsTheWalkAndBrakesToRest) {
    Bake();
    NavMeshAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Run(1.5f);
    const float v = agent->velocity().Length();
    // The slide limit below is computed from this speed, so the agent has to be cruising before
    // the path is dropped.
    ASSERT_NEAR(v, agent->speed, 1e-3f);
    const float x = agent->transform().position().x;
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    // Without a path the distance is 0 and not infinity, so Arrived is true here too, and hasPath
    // is what tells the two states apart.
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    Run(1);
    EXPECT_EQ(agent->velocity().Length(), 0.f);
    float slid = agent->transform().position().x - x;
    EXPECT_GT(slid, 0.f);
    // v * v / (2 * a) is the braking distance of continuous motion; the extra 0.07 allows for
    // speed that changes in whole frames.
    EXPECT_LE(slid, v * v / (2 * agent->acceleration) + 0.07f);
}

TEST_F(NavAgent, WalksAroundAnObstacleAddedByARebuild) {
    Bake();
    NavMeshAgent* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Run(0.5f);
    // The builder still holds the ground and Bake adds ground only when there is none, so the
    // second bake is the same floor plus this wall. No new destination is set: the agent has to
    // drop its old straight path by itself.
    AddBox({0, 1, 0}, {0.5f, 1, 5});
    Bake();
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_FALSE(InsideAnyBox(agent->transform().position()));
            return Arrived(*agent);
        },
        10));
    EXPECT_LT(Across(agent->transform().position(), {8, 0, 0}), 0.1f);
}

TEST_F(NavAgent, SteppingAndReplanningAllocateNothing) {
    AddBox({0, 1, 0}, {0.5f, 1, 5});
    Bake();
    std::vector<NavMeshAgent*> agents;
    // Starts run from z = -9 up to 8.1 and goals mirror them, so the midpoint of each straight
    // line is (0, 0), inside the wall. None of the 20 agents can take the direct way.
    for (int i = 0; i < 20; ++i) {
        agents.push_back(Spawn({-8, 0, -9 + i * 0.9f}));
        agents.back()->SetDestination({8, 0, 9 - i * 0.9f});
    }
    // Calls the navigation system directly, so the count leaves out whatever else an engine frame
    // does. This first step stays outside the measurement because it places the agents and makes
    // their first plans.
    nav.Step(kDt);  // first placement and plans
    long before = AllocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        // Halfway through, all agents get a new goal at once, which puts replanning inside the
        // counted stretch.
        if (frame == 60)
            for (NavMeshAgent* a : agents) a->SetDestination({-8, 0, 0});
        nav.Step(kDt);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    // Guards against an empty success: agents that stood still would allocate nothing either.
    EXPECT_GT(agents[0]->velocity().Length(), 0.f);
}
