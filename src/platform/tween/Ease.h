#pragma once
// Easing curves for tweens: each maps the linear progress 0..1 of a loop to the share
// of the way from start to end (back and elastic overshoot, bounce rebounds).

namespace nk {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float EvaluateEase(Ease ease, float t);

}  // namespace nk
