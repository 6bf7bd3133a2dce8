#pragma once
// Whether the bot walks on along its planned way or holds back for a cone across it to turn or
// walk away: a player waits at a corner for a guard's sight to pass, steps back when it comes
// towards him, and goes anyway when a guard only stands there.

#include <random>
#include <vector>

#include "autoplay/ConeSafety.h"
#include "autoplay/PathPlanner.h"

namespace Autoplay {

class ConeWait {
public:
    // Back: hold, but from further off, since the cone comes to where the bot stands.
    enum class Move { Walk, Hold, Back };

    ConeWait(const ConeSafety& safety, const PathPlanner& planner)
        : safety_(safety), planner_(planner) {}

    // The verdict for standing at `at` with `path` ahead, `seconds` after the last one; a new
    // hold draws from `random` how long it may last while the cones across the way stand still.
    Move Judge(nk::Vec2 at, const std::vector<nk::Vec2>& path, float seconds, std::mt19937& random);
    // Nothing to wait for (seen, or walking straight at what is near): the next hold is new.
    void Reset() { waited_ = 0; }

private:
    // The points the next steps go over: the path's and the straight walk's to its heading.
    void GatherAhead(nk::Vec2 at, const std::vector<nk::Vec2>& path);
    bool WalkedSinceLastVerdict(const ViewCone& cone) const;

    const ConeSafety& safety_;
    const PathPlanner& planner_;
    float waited_ = 0;    // seconds held back
    float patience_ = 4;  // how long a hold may last before going anyway
    // Where the bot stood at the last verdict, and how exposed it was there.
    nk::Vec2 lastAt_;
    float lastHere_ = 1;
    // Kept between verdicts: where the cones' watchers stood, and the points ahead.
    std::vector<ViewCone> lastCones_;
    std::vector<nk::Vec2> ahead_;
};

}  // namespace Autoplay
