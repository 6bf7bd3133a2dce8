#pragma once
// Plans the bot's walks over the walk grid: the cheapest way to a spot within reach of one of
// several targets (a guard's back, a coin, the portal), where every step through a cone, or
// close to one, costs many times its length. A path round the guards' sight is taken when
// there is one; through it only when nothing else leads there.

#include <span>
#include <vector>

#include "autoplay/ConeSafety.h"
#include "autoplay/WalkGrid.h"

namespace Autoplay {

class PathPlanner {
public:
    // What a step within `margin` of a cone costs on top of its length, times its exposure.
    static constexpr float kExposureCost = 25;
    static constexpr float kMargin = 1.2f;

    PathPlanner(const WalkGrid& grid, const ConeSafety& safety) : grid_(grid), safety_(safety) {}

    // The walk from `from` to the nearest point (by cost) within `reach` of a target with a
    // clear line to it, as cell centres from the start's cell on; `reached` is the target's
    // index. False when no target can be reached.
    bool Plan(nk::Vec2 from, std::span<const nk::Vec2> targets, float reach,
              std::vector<nk::Vec2>& path, size_t& reached);

    // The cheapest walk to where no cone reaches (within the margin): away from a guard that
    // has seen the player and cannot be knifed at once.
    bool PlanOutOfSight(nk::Vec2 from, std::vector<nk::Vec2>& path);

    // Where to head now along `path` from `at`: the furthest of its next points that a
    // straight walk reaches without coming nearer a cone than the path does on the way.
    nk::Vec2 NextHeading(nk::Vec2 at, const std::vector<nk::Vec2>& path) const;

    // The exposure of the path's points within `ahead` of its start (the highest).
    float ExposureAhead(const std::vector<nk::Vec2>& path, float ahead) const;

private:
    // The worst exposure along the straight walk, sampled a cell apart.
    float WalkExposure(nk::Vec2 from, nk::Vec2 to) const;
    template <class Goal, class Estimate>
    bool Search(nk::Vec2 from, Goal isGoal, Estimate heuristic, std::vector<nk::Vec2>& path);
    bool IsGoal(Cell c, std::span<const nk::Vec2> targets, float reach, size_t& which) const;

    const WalkGrid& grid_;
    const ConeSafety& safety_;
    // Kept between plans: a plan runs several times a second.
    std::vector<float> cost_, exposure_;
    std::vector<int> from_;
    std::vector<char> closed_;
    struct Open {
        float priority;
        int cell;
        bool operator<(const Open& o) const { return priority > o.priority; }
    };
    std::vector<Open> open_;
};

}  // namespace Autoplay
