#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "autoplay/ConeSafety.h"
#include "autoplay/ConeWait.h"
#include "autoplay/PathPlanner.h"
#include "autoplay/WalkGrid.h"

namespace {

using Autoplay::ConeSafety;
using Autoplay::ConeWait;
using Autoplay::PathPlanner;
using Autoplay::ViewCone;
using Autoplay::WalkGrid;

// A switchback: the bot starts in the room at the top, the lane below is reached through the
// mouth on the right, and a guard paces the lane between its left end and the mouth.
// clang-format off
const std::vector<std::string> kSwitchback = {
    "##########",
    "#........#",
    "#........#",
    "######...#",
    "#........#",
    "#........#",
    "#........#",
    "##########",
};
// clang-format on

constexpr float kVerdictEvery = 0.1f;  // seconds, as the bot plans
constexpr float kPlayerSpeed = 5.8f;   // units a second
constexpr float kGuardSpeed = 2.f;

struct Bot {
    Bot(const WalkGrid& grid, ConeSafety& safety, nk::Vec2 start)
        : planner(grid, safety), wait(safety, planner), at(start) {}

    PathPlanner planner;
    ConeWait wait;
    std::mt19937 random{7};
    nk::Vec2 at;
    std::vector<nk::Vec2> path;

    // One plan towards the guard's back and a tenth of a second of walking.
    ConeWait::Move Step(nk::Vec2 guard) {
        size_t reached = 0;
        const nk::Vec2 targets[] = {guard};
        if (!planner.Plan(at, targets, 1.f, path, reached)) return ConeWait::Move::Hold;
        const ConeWait::Move move = wait.Judge(at, path, kVerdictEvery, random);
        if (move == ConeWait::Move::Back && !planner.PlanOutOfSight(at, path)) return move;
        if (move == ConeWait::Move::Hold) return move;
        // Walked as the joystick does: towards the heading, a fresh one every few frames.
        for (int frame = 0; frame < 6; ++frame) {
            const nk::Vec2 d = planner.NextHeading(at, path) - at;
            const float step = kPlayerSpeed / 60.f;
            at += d.Length() <= step ? d : d.Normalized() * step;
        }
        return move;
    }
};

// The guard stands at the lane's far end looking down it, walks to the mouth, stands there
// looking on, and walks back: the bot keeps out of his sight throughout and follows him once
// his back is turned.
TEST(ConeWait, HoldsAtALanesMouthForAPacingGuardAndFollowsHim) {
    WalkGrid grid = WalkGrid::FromRows(kSwitchback);
    ConeSafety safety(grid);
    ViewCone cone{{1.5f, 2.5f}, {1, 0}, 37.5f, 4};
    cone.watcher = &cone;
    safety.cones().push_back(cone);
    Bot bot(grid, safety, {7.5f, 5.5f});

    // The guard's beats: where he heads and how long he stands there first.
    const struct {
        float standFor;
        float toX;
    } beats[] = {{2.5f, 6.5f}, {2.5f, 1.5f}};
    bool held = false;
    for (const auto& beat : beats) {
        ViewCone& guard = safety.cones()[0];
        for (float stood = 0; stood < beat.standFor; stood += kVerdictEvery) {
            held |= bot.Step(guard.apex) != ConeWait::Move::Walk;
            ASSERT_FALSE(safety.Seen(bot.at)) << "seen at " << bot.at.x << ", " << bot.at.y
                                              << " while the guard stood at " << guard.apex.x;
        }
        guard.facing = {beat.toX > guard.apex.x ? 1.f : -1.f, 0};
        while (std::abs(guard.apex.x - beat.toX) > 1e-3f) {
            const float step =
                std::min(kGuardSpeed * kVerdictEvery, std::abs(beat.toX - guard.apex.x));
            guard.apex.x += guard.facing.x * step;
            bot.Step(guard.apex);
            ASSERT_FALSE(safety.Seen(bot.at)) << "seen at " << bot.at.x << ", " << bot.at.y
                                              << " while the guard walked by " << guard.apex.x;
        }
    }
    EXPECT_TRUE(held);
    // Followed down the lane: at his back as he comes to its end.
    EXPECT_LT((bot.at - safety.cones()[0].apex).Length(), 2.f)
        << "the bot stayed at " << bot.at.x << ", " << bot.at.y;
}

// A sentry at a lane's far end looking down it, the bot just short of his sight's reach: near
// the cone's edge is still unseen, a step up the lane is in his sight. The bot holds where it
// is while he stands (the cone does not come), steps back once he walks its way, and walks on
// once he turns his back.
TEST(ConeWait, HoldsJustShortOfAConeItsWayEntersUntilItTurns) {
    // clang-format off
    const std::vector<std::string> lane = {
        "#####",
        "#...#",
        "#...#",
        "#...#",
        "#...#",
        "#...#",
        "#...#",
        "#...#",
        "#####",
    };
    // clang-format on
    WalkGrid grid = WalkGrid::FromRows(lane);
    ConeSafety safety(grid);
    ViewCone cone{{2.5f, 7.5f}, {0, -1}, 42.5f, 4};
    cone.watcher = &cone;
    safety.cones().push_back(cone);
    PathPlanner planner(grid, safety);
    ConeWait wait(safety, planner);
    std::mt19937 random{7};
    const nk::Vec2 at{2.5f, 3.2f};
    ASSERT_FALSE(safety.Seen(at));
    ASSERT_GT(safety.Exposure(at, PathPlanner::kMargin), 0.7f);

    // The verdicts one after another: he stands, steps down the lane, turns his back.
    const struct {
        float apexZ;
        nk::Vec2 facing;
        ConeWait::Move move;
    } cases[] = {{7.5f, {0, -1}, ConeWait::Move::Hold},
                 {7.5f, {0, -1}, ConeWait::Move::Hold},
                 {7.3f, {0, -1}, ConeWait::Move::Back},
                 {7.3f, {0, 1}, ConeWait::Move::Walk}};
    for (const auto& c : cases) {
        safety.cones()[0].apex.y = c.apexZ;
        safety.cones()[0].facing = c.facing;
        std::vector<nk::Vec2> path;
        size_t reached = 0;
        const nk::Vec2 targets[] = {safety.cones()[0].apex};
        ASSERT_TRUE(planner.Plan(at, targets, 1.f, path, reached));
        EXPECT_EQ(wait.Judge(at, path, kVerdictEvery, random), c.move)
            << "the sentry at " << c.apexZ << " facing " << c.facing.y;
    }
}

}  // namespace
