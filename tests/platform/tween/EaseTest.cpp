/*
 * Evaluates the easing curves as plain functions of progress. One test runs the whole list through
 * rules shared by all curves at their ends and outside them, and the other compares chosen points
 * with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace nk;

namespace {

// Written out by hand, so a curve added to Ease is covered by the shared rules only once it is
// listed here.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,
    Ease::OutCubic,     Ease::InOutCubic, Ease::InSine,    Ease::OutSine,     Ease::InOutSine,
    Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,   Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndMeetsItsEndsSmoothly) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-6f);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6f);
        // No jump at either end: a wrong constant in a piecewise curve shows up here.
        EXPECT_NEAR(EvaluateEase(e, 0.001f), 0, 0.02f);
        EXPECT_NEAR(EvaluateEase(e, 0.999f), 1, 0.02f);
        // Progress outside a loop is clamped.
        EXPECT_EQ(EvaluateEase(e, -1), EvaluateEase(e, 0));
        EXPECT_EQ(EvaluateEase(e, 2), EvaluateEase(e, 1));
    }
}

// The points are chosen to tell neighbouring curves apart. In and out variants mirror each other,
// in(t) = 1 - out(1 - t): out-bounce gives 0.765625 at 0.5 and in-bounce 0.234375, and out-elastic
// gives 1.25 at 0.1 and in-elastic -0.25 at 0.9. Values below 0 or above 1 are the intended
// overshoot of the back and elastic curves.
TEST(EaseTest, CurvesHaveTheirShapes) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::InElastic, 0.9f, -0.25f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(EvaluateEase(k.ease, k.t), k.value, 1e-4f)
            << static_cast<int>(k.ease) << " at " << k.t;
}

}  // namespace
