/*
 * Steps the clock by one clamped frame, summing in doubles and publishing floats; a pause zeroes
 * the scaled step but frames still count.
 */
#include "platform/time/Clock.h"

#include <algorithm>

namespace nk {

void Clock::Advance(float unscaledDt) {
    unscaledDt = std::clamp(unscaledDt, 0.f, maxDeltaTime_);
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = paused_ ? 0.f : unscaledDt * timeScale_;
    unscaledAccum_ += unscaledDt;
    timeAccum_ += deltaTime_;
    unscaledTime_ = static_cast<float>(unscaledAccum_);
    time_ = static_cast<float>(timeAccum_);
    ++frameCount_;
}

}  // namespace nk
