#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace nk;

TEST(Clock, ScalesClampsAndCountsFrames) {
    Engine engine;
    Clock& clock = engine.clock();
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.time(), 0.1f);
    clock.SetTimeScale(0.5f);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(clock.time(), 0.15f, 1e-6f);
    engine.Frame(5.f);  // a long hitch is clamped
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), clock.maxDeltaTime());
    EXPECT_EQ(clock.frameCount(), 3);
    clock.SetTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0);
}

TEST(Clock, LongSessionsKeepFrameResolution) {
    Clock clock;
    for (int i = 0; i < 60 * 60 * 60; ++i) clock.Advance(1.f / 60);  // one hour
    EXPECT_NEAR(clock.time(), 3600.f, 1e-3f);
}
