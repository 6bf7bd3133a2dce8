#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "autoplay/ConeSafety.h"
#include "autoplay/PathPlanner.h"
#include "autoplay/WalkGrid.h"

namespace {

using Autoplay::ConeSafety;
using Autoplay::PathPlanner;
using Autoplay::ViewCone;
using Autoplay::WalkGrid;

// Cell (x, z) of a fixture is the unit square from (x, z); the first row is the far edge.
// clang-format off
const std::vector<std::string> kHall = {
    "###########",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "#.........#",
    "###########",
};
// clang-format on

TEST(ConeSafety, SeesInsideItsOpeningUpToItsReachAndNotThroughWalls) {
    // clang-format off
    WalkGrid grid = WalkGrid::FromRows({
        "##########",
        "#........#",
        "#...#....#",
        "#........#",
        "##########",
    });
    // clang-format on
    ConeSafety safety(grid);
    // At the middle of row 2, looking along +x, 60 degrees either side, 5 units far.
    safety.cones().push_back({{1.5f, 2.5f}, {1, 0}, 30, 5});
    const struct {
        nk::Vec2 point;
        bool seen;
        const char* what;
    } cases[] = {
        {{3.5f, 2.5f}, true, "straight ahead"},        {{4.5f, 3.9f}, true, "inside the edge"},
        {{3.5f, 3.9f}, false, "beside the opening"},   {{0.8f, 2.5f}, false, "behind"},
        {{6.0f, 3.8f}, true, "just inside the reach"}, {{7.5f, 1.5f}, false, "beyond the reach"},
        {{5.5f, 2.5f}, false, "behind a wall cell"},
    };
    for (const auto& c : cases) EXPECT_EQ(safety.Seen(c.point), c.seen) << c.what;

    // Exposure: 1 inside, falling over the margin outside, 0 beyond it or behind the wall.
    EXPECT_FLOAT_EQ(safety.Exposure({3.5f, 2.5f}, 1), 1);
    EXPECT_FLOAT_EQ(safety.Exposure({5.5f, 2.5f}, 1), 0);
    const float near = safety.Exposure({3.5f, 3.9f}, 1);
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 1);
    EXPECT_FLOAT_EQ(safety.Exposure(nk::Vec2{0.1f, 2.5f}, 1), 0);
}

// A walk from the start to a guard that looks straight at it: it must come round out of the
// cone and end beside the guard.
TEST(PathPlanner, AnApproachComesRoundTheConeToTheGuard) {
    WalkGrid grid = WalkGrid::FromRows(kHall);
    ConeSafety safety(grid);
    const nk::Vec2 guard{5.5f, 6.5f}, start{5.5f, 1.5f};
    safety.cones().push_back({guard, {0, -1}, 35, 5});
    ASSERT_TRUE(safety.Seen(start + nk::Vec2{0, 1}));  // the straight way is watched
    PathPlanner planner(grid, safety);
    std::vector<nk::Vec2> path;
    size_t reached = 99;
    const nk::Vec2 targets[] = {guard};
    ASSERT_TRUE(planner.Plan(start, targets, 1.f, path, reached));
    EXPECT_EQ(reached, 0u);
    EXPECT_LE((path.back() - guard).Length(), 1.f);
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_FALSE(safety.Seen(path[i]))
            << "step " << i << " at " << path[i].x << ", " << path[i].y;
}

TEST(PathPlanner, AWalkGoesRoundABoxAndFailsWhereNothingLeads) {
    // clang-format off
    WalkGrid grid = WalkGrid::FromRows({
        "#########",
        "#.......#",
        "#.......#",
        "#..###..#",
        "#..###..#",
        "#.......#",
        "#.......#",
        "#########",
        "#...#####",
        "#.#.....#",
        "#########",
    });
    // clang-format on
    ConeSafety safety(grid);
    PathPlanner planner(grid, safety);
    std::vector<nk::Vec2> path;
    size_t reached = 0;
    const nk::Vec2 beyond[] = {{4.5f, 9.5f}};
    ASSERT_TRUE(planner.Plan({4.5f, 4.5f}, beyond, 0.5f, path, reached));
    EXPECT_LE((path.back() - beyond[0]).Length(), 0.5f);
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const float step = (path[i] - path[i - 1]).Length();
        EXPECT_LE(step, 1.5f) << "the walk jumps at step " << i;
        EXPECT_TRUE(grid.Walkable(grid.CellAt(path[i]))) << "step " << i << " is in a wall";
        length += step;
    }
    // Round a corner of the box and no further (5 straight steps and 2 diagonals: no
    // diagonal may cut the box's corner).
    EXPECT_LT(length, 7.9f);
    // The heading takes the straight stretch the walk allows, never into the box.
    const nk::Vec2 heading = planner.NextHeading({4.5f, 4.5f}, path);
    EXPECT_TRUE(grid.ClearWalk({4.5f, 4.5f}, heading));
    EXPECT_GT((heading - nk::Vec2{4.5f, 4.5f}).Length(), 1.f);

    // The pocket at the bottom is closed off: no walk, nothing to follow.
    const nk::Vec2 shut[] = {{1.5f, 1.5f}};
    EXPECT_FALSE(planner.Plan({4.5f, 4.5f}, shut, 0.5f, path, reached));
    EXPECT_TRUE(path.empty());
}

// The heading cuts the path's corners only where the straight walk stays as far out of sight
// as the path does: a path that keeps round a cone's edge is not short-cut through it.
TEST(PathPlanner, TheHeadingDoesNotCutThroughTheConeThePathKeepsRound) {
    WalkGrid grid = WalkGrid::FromRows(kHall);
    ConeSafety safety(grid);
    safety.cones().push_back({{1.5f, 5.5f}, {1, 0}, 37.5f, 4});
    PathPlanner planner(grid, safety);
    std::vector<nk::Vec2> path;
    size_t reached = 0;
    const nk::Vec2 start{8.5f, 8.5f};
    const nk::Vec2 corner[] = {{1.5f, 1.5f}};
    ASSERT_TRUE(planner.Plan(start, corner, 0.5f, path, reached));
    float pathWorst = 0;
    for (nk::Vec2 p : path)
        pathWorst = std::max(pathWorst, safety.Exposure(p, PathPlanner::kMargin));
    ASSERT_LT(pathWorst, 1.f) << "the path itself keeps out of the cone";

    const nk::Vec2 heading = planner.NextHeading(start, path);
    EXPECT_GT((heading - start).Length(), 1.f) << "a straight stretch is still taken";
    for (int i = 0; i <= 20; ++i) {
        const nk::Vec2 p = start + (heading - start) * (static_cast<float>(i) / 20);
        EXPECT_LE(safety.Exposure(p, PathPlanner::kMargin), pathWorst + 0.1f)
            << "the walk to " << heading.x << ", " << heading.y << " passes " << p.x << ", " << p.y;
    }
}

TEST(PathPlanner, OutOfSightLeadsToTheNearestUnwatchedFloor) {
    WalkGrid grid = WalkGrid::FromRows(kHall);
    ConeSafety safety(grid);
    safety.cones().push_back({{5.5f, 9.5f}, {0, -1}, 20, 6});
    const nk::Vec2 start{5.5f, 6.5f};
    ASSERT_TRUE(safety.Seen(start));
    PathPlanner planner(grid, safety);
    std::vector<nk::Vec2> path;
    ASSERT_TRUE(planner.PlanOutOfSight(start, path));
    EXPECT_FLOAT_EQ(safety.Exposure(path.back(), PathPlanner::kMargin), 0);
    // Sideways out of the narrow cone, not the long way down the hall.
    EXPECT_LT(std::abs(path.back().y - start.y), 1.5f);
}

}  // namespace
