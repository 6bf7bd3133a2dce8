/*
 * Finds walks over the grid with a best-first search in which exposure to cones makes a step
 * dearer but never forbids it. Plan and PlanOutOfSight share Search and differ only in their goal
 * and their estimate of the distance left; NextHeading then picks a point along the result to walk
 * straight at. The working arrays are members refilled by each search, so one planner can run only
 * one search at a time.
 */
#include "autoplay/PathPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Autoplay {

// Picks the nearest target that is both within reach and in clear sight of the cell's centre, so a
// coin behind a wall does not count however close. When none fits, `which` keeps its old value.
bool PathPlanner::IsGoal(Cell c, std::span<const nk::Vec2> targets, float reach,
                         size_t& which) const {
    const nk::Vec2 at = grid_.Centre(c);
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        const float d = (targets[i] - at).Length();
        if (d <= reach && d < best && grid_.ClearSight(at, targets[i])) {
            best = d;
            which = i;
            found = true;
        }
    }
    return found;
}

// Appends to `path`, so callers clear it first. On success it runs from the start cell's centre to
// the goal's; on failure nothing is added.
template <class Goal, class Estimate>
bool PathPlanner::Search(nk::Vec2 from, Goal isGoal, Estimate heuristic,
                         std::vector<nk::Vec2>& path) {
    Cell start;
    // The bot may stand in a cell too near a wall to be walkable, so the search starts from the
    // closest one that is.
    if (!grid_.NearestWalkable(from, start)) return false;
    const int n = grid_.cellCount();
    constexpr float kUnknown = std::numeric_limits<float>::max();
    cost_.assign(static_cast<size_t>(n), kUnknown);
    // -1 marks an exposure not worked out yet; real ones are never below 0. Each cell is measured
    // at most once per search, and only if the search touches it.
    exposure_.assign(static_cast<size_t>(n), -1.f);
    from_.assign(static_cast<size_t>(n), -1);
    closed_.assign(static_cast<size_t>(n), 0);
    open_.clear();
    auto exposure = [&](int index) {
        float& e = exposure_[static_cast<size_t>(index)];
        if (e < 0) e = safety_.Exposure(grid_.Centre(grid_.CellOfIndex(index)), kMargin);
        return e;
    };
    const int startIndex = grid_.Index(start);
    // Filled in before the loop because PlanOutOfSight's goal reads exposure_ directly, and -1
    // would hide a start that is already out of sight.
    exposure(startIndex);
    cost_[static_cast<size_t>(startIndex)] = 0;
    open_.push_back({heuristic(start), startIndex});
    int goal = -1;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end());
        const Open next = open_.back();
        open_.pop_back();
        // A cell is pushed again whenever a cheaper way to it turns up, so older entries stay in
        // the heap and are skipped here.
        if (closed_[static_cast<size_t>(next.cell)]) continue;
        closed_[static_cast<size_t>(next.cell)] = 1;
        const Cell c = grid_.CellOfIndex(next.cell);
        // Tested when a cell is taken from the heap, not when it is first reached, since a cheaper
        // way to it may still turn up in between.
        if (isGoal(c)) {
            goal = next.cell;
            break;
        }
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const Cell to{c.x + dx, c.z + dz};
                if (!grid_.Walkable(to)) continue;
                // A diagonal step never cuts a corner the player's capsule would catch on.
                if (dx != 0 && dz != 0 &&
                    (!grid_.Walkable({c.x + dx, c.z}) || !grid_.Walkable({c.x, c.z + dz})))
                    continue;
                const int index = grid_.Index(to);
                if (closed_[static_cast<size_t>(index)]) continue;
                const float length = grid_.cellSize() * (dx != 0 && dz != 0 ? 1.41421356f : 1.f);
                // A step costs its plain length at exposure 0 and 1 + kExposureCost times that at
                // exposure 1, so a way through a cone is still found when there is no other.
                const float step = length * (1 + kExposureCost * exposure(index));
                const float cost = cost_[static_cast<size_t>(next.cell)] + step;
                if (cost >= cost_[static_cast<size_t>(index)]) continue;
                cost_[static_cast<size_t>(index)] = cost;
                from_[static_cast<size_t>(index)] = next.cell;
                open_.push_back({cost + heuristic(to), index});
                std::push_heap(open_.begin(), open_.end());
            }
        }
    }
    if (goal < 0) return false;
    // Follows the links back from the goal; the start's link is still -1 and ends the loop.
    for (int at = goal; at >= 0; at = from_[static_cast<size_t>(at)])
        path.push_back(grid_.Centre(grid_.CellOfIndex(at)));
    std::reverse(path.begin(), path.end());
    return true;
}

// The estimate is the straight distance to the nearest target less the reach, since the walk may
// end that far short: 3 units away with a reach of 1 leaves 2. Without the subtraction it could
// overrate the way left and miss the cheapest path.
bool PathPlanner::Plan(nk::Vec2 from, std::span<const nk::Vec2> targets, float reach,
                       std::vector<nk::Vec2>& path, size_t& reached) {
    path.clear();
    if (targets.empty()) return false;
    return Search(
        from, [&](Cell c) { return IsGoal(c, targets, reach, reached); },
        [&](Cell c) {
            const nk::Vec2 at = grid_.Centre(c);
            float h = std::numeric_limits<float>::max();
            for (nk::Vec2 t : targets) h = std::min(h, (t - at).Length() - reach);
            return std::max(0.f, h);
        },
        path);
}

// Where the nearest hidden cell lies is not known beforehand, so the estimate is 0 and the search
// spreads by cost alone. The goal is an exposure of exactly 0: beyond the margin of each cone, or
// walled off from it.
bool PathPlanner::PlanOutOfSight(nk::Vec2 from, std::vector<nk::Vec2>& path) {
    path.clear();
    return Search(
        from, [&](Cell c) { return exposure_[static_cast<size_t>(grid_.Index(c))] == 0; },
        [](Cell) { return 0.f; }, path);
}

nk::Vec2 PathPlanner::NextHeading(nk::Vec2 at, const std::vector<nk::Vec2>& path) const {
    if (path.empty()) return at;
    // A dozen cells on at most: far enough to walk straight, near enough to stay on the plan.
    constexpr size_t kLookAhead = 12;
    const size_t last = std::min(kLookAhead, path.size() - 1);
    // The worst exposure the path itself goes through up to each of its points: a straight
    // walk that cuts its corners may go no nearer the cones than that (the path may have kept
    // round a cone's edge on purpose).
    std::array<float, kLookAhead + 1> pathWorst{};
    // A running maximum: exposures of 0, 0.4 and 0.1 along the path give limits of 0, 0.4 and 0.4.
    for (size_t i = 0; i <= last; ++i)
        pathWorst[i] = std::max(i > 0 ? pathWorst[i - 1] : 0.f, safety_.Exposure(path[i], kMargin));
    // Tries the furthest point first and takes the first that passes.
    for (size_t i = last; i > 1; --i)
        if (grid_.ClearWalk(at, path[i]) && WalkExposure(at, path[i]) <= pathWorst[i] + 0.05f)
            return path[i];
    // Point 0 is the centre of the cell the path starts from, so the next step is point 1, or
    // point 0 when the path has no other.
    return path[std::min<size_t>(1, path.size() - 1)];
}

// Samples about once per cell, leaving out `from` and including `to`: 1.1 units over quarter-unit
// cells take 5 samples.
float PathPlanner::WalkExposure(nk::Vec2 from, nk::Vec2 to) const {
    const int samples =
        std::max(1, static_cast<int>(std::ceil((to - from).Length() / grid_.cellSize())));
    float worst = 0;
    for (int i = 1; i <= samples; ++i)
        worst = std::max(
            worst,
            safety_.Exposure(from + (to - from) * (static_cast<float>(i) / samples), kMargin));
    return worst;
}

// The worst exposure at the path's points within `ahead`, measured along the path and not
// straight; an empty path gives 0.
float PathPlanner::ExposureAhead(const std::vector<nk::Vec2>& path, float ahead) const {
    float worst = 0, walked = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0) walked += (path[i] - path[i - 1]).Length();
        if (walked > ahead) break;
        worst = std::max(worst, safety_.Exposure(path[i], kMargin));
    }
    return worst;
}

}  // namespace Autoplay
