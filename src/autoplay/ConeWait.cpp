#include "autoplay/ConeWait.h"

#include <algorithm>

#include "platform/engine/RandomDraw.h"

namespace Autoplay {

namespace {

// How far ahead the way is looked at, and how close a cone may come before a hold steps back.
constexpr float kLookAhead = 1.5f;
constexpr float kBackAt = 0.5f;

}  // namespace

void ConeWait::GatherAhead(nk::Vec2 at, const std::vector<nk::Vec2>& path) {
    ahead_.clear();
    float walked = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0) walked += (path[i] - path[i - 1]).Length();
        if (walked > kLookAhead) break;
        ahead_.push_back(path[i]);
    }
    // The joystick heads straight for a point further on than the path's next: that walk is
    // the one taken until the next verdict, and may cut a corner the path keeps round.
    const nk::Vec2 towards = planner_.NextHeading(at, path) - at;
    const float length = std::min(towards.Length(), kLookAhead);
    if (length < 1e-3f) return;
    const nk::Vec2 along = towards.Normalized();
    for (float d = 0.25f; d <= length + 1e-3f; d += 0.25f) ahead_.push_back(at + along * d);
}

bool ConeWait::WalkedSinceLastVerdict(const ViewCone& cone) const {
    for (const ViewCone& before : lastCones_)
        if (before.watcher == cone.watcher) return (before.apex - cone.apex).Length() > 0.05f;
    return false;
}

ConeWait::Move ConeWait::Judge(nk::Vec2 at, const std::vector<nk::Vec2>& path, float seconds,
                               std::mt19937& random) {
    GatherAhead(at, path);
    const float here = safety_.Exposure(at, PathPlanner::kMargin);
    float ahead = 0;
    bool walking = false;  // the watcher of a cone across the way walks: it will leave or come
    // A cone close by that comes nearer: its watcher walks, or it turns this way (what rose
    // while the bot stood still is the cone's doing).
    bool coming = (at - lastAt_).Length() < 0.05f && here > lastHere_ + 0.01f;
    for (const ViewCone& cone : safety_.cones()) {
        float worst = 0;
        for (nk::Vec2 p : ahead_)
            worst = std::max(worst, safety_.ConeExposure(cone, p, PathPlanner::kMargin));
        ahead = std::max(ahead, worst);
        const bool walked = WalkedSinceLastVerdict(cone);
        walking = walking || (worst >= 0.6f && walked);
        coming =
            coming || (walked && safety_.ConeExposure(cone, at, PathPlanner::kMargin) >= kBackAt);
    }
    lastCones_.assign(safety_.cones().begin(), safety_.cones().end());
    lastAt_ = at;
    lastHere_ = here;

    // A cone across the way ahead that is worse than here: wait for it to turn or walk on.
    // Close by a cone's edge is still out of its sight: a way into it is worse, however near.
    const bool intoSight = ahead >= 1 && here < 1;
    if (ahead < 0.6f || (ahead <= here + 0.3f && !intoSight)) {
        waited_ = 0;
        return Move::Walk;
    }
    if (waited_ == 0) patience_ = nk::UniformFloat(random, 3.f, 6.f);
    // A guard walking his beat is waited for as long as he walks (he leaves, or comes and is
    // backed away from); one that only stands there may stand for ever, and patience runs out.
    waited_ = walking ? seconds : waited_ + seconds;
    if (waited_ >= patience_) return Move::Walk;
    // A cone coming to where the bot holds (a guard walking up the lane) would see it there;
    // one that stands by it, just short, sees nothing while the bot stands still.
    return here >= kBackAt && coming ? Move::Back : Move::Hold;
}

}  // namespace Autoplay
