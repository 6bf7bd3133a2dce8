#pragma once
// Critically damped smoothing towards a moving goal: the value eases in without overshoot,
// and the velocity carried from call to call keeps the motion smooth when the goal jumps.
// `smoothTime` is roughly the time it takes to get there.

#include "platform/math/Vec.h"

namespace nk {

inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // A frame without time (a paused game) leaves everything as it was.
    if (dt <= 0) return current;
    smoothTime = std::max(smoothTime, 1e-4f);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // A cheap fit of exp(-x) that stays stable for long frames.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    Vec3 output = target + (change + temp) * decay;
    // Past the goal (a long frame): stop on it.
    if (Vec3::Dot(target - current, output - target) > 0) {
        output = target;
        velocity = {};
    }
    return output;
}

}  // namespace nk
