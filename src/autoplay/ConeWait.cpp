#include "autoplay/ConeWait.h"

#include "platform/engine/RandomDraw.h"

namespace Autoplay {

ConeWait::Move ConeWait::Judge(nk::Vec2 at, const std::vector<nk::Vec2>& path, float seconds,
                               std::mt19937& random) {
    // A cone across the way ahead that is worse than here: wait for it to turn or walk on.
    const float here = safety_.Exposure(at, PathPlanner::kMargin);
    const float ahead = planner_.ExposureAhead(path, 1.5f);
    if (ahead < 0.6f || ahead <= here + 0.3f) {
        waited_ = 0;
        return Move::Walk;
    }
    if (waited_ == 0) patience_ = nk::UniformFloat(random, 3.f, 6.f);
    waited_ += seconds;
    return waited_ < patience_ ? Move::Hold : Move::Walk;
}

}  // namespace Autoplay
