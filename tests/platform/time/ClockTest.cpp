/*
 * Drives the clock through engine frames and checks how scale, pause and the clamp shape game time
 * and real time. Each frame passes a real step to the clock, which clamps it, derives the scaled
 * step from it and adds to the running totals. The last test hangs physics, a clip, a delayed call
 * and two tweens on the same engine to see which of them stop during a pause.
 */
#include <gtest/gtest.h>

#include "platform/animation/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Tween.h"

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
    // The clamped hitch still counts as one frame, making three.
    EXPECT_EQ(clock.frameCount(), 3);
    clock.SetTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0);
}

// An hour takes 216000 steps. Near 3600 neighbouring floats lie about 0.00024 apart, so a plain
// float total could round a little at each step of 0.0167 and drift past the tolerance.
TEST(Clock, LongSessionsKeepFrameResolution) {
    Clock clock;
    for (int i = 0; i < 60 * 60 * 60; ++i) clock.Advance(1.f / 60);  // one hour
    EXPECT_NEAR(clock.time(), 3600.f, 1e-3f);
}

// Pause and scale are separate states: the game step is zero while paused whatever the scale is,
// and a scale set meanwhile is kept for later. With 0.2 set before resuming, a 0.1 s frame gives
// 0.02 s.
TEST(Clock, APauseAndTheTimeScaleCannotUndoEachOther) {
    Engine engine;
    Clock& clock = engine.clock();
    clock.SetTimeScale(0.2f);  // slow motion running when the player pauses
    clock.SetPaused(true);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0);
    EXPECT_FLOAT_EQ(clock.time(), 0);
    EXPECT_FLOAT_EQ(clock.unscaledTime(), 0.1f) << "real time goes on";
    clock.SetTimeScale(1);  // slow motion ends during the pause
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0) << "restoring the scale does not resume";
    clock.SetTimeScale(0.2f);
    clock.SetPaused(false);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.02f) << "resuming keeps the scale slow motion set";
}

// Hears the physics steps while another collider stays inside.
struct StayCounter : Component {
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};

TEST(Clock, APauseStopsWhatRunsOnGameTimeAndNothingThatRunsOnRealTime) {
    Engine engine;
    GameObject* zone = engine.scene().CreateObject("Zone");
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    StayCounter* counter = zone->AddComponent<StayCounter>();
    engine.scene().CreateObject("Visitor")->AddComponent<SphereCollider>();

    GameObject* gate = engine.scene().CreateObject("Gate");
    ClipPlayer* clip = gate->AddComponent<ClipPlayer>();
    // The clip and both tweens last 10 s while the test runs 37 frames, or 3.7 s, so none of them
    // can stop merely because it is finished.
    clip->clips.push_back({"open", false, {{"", {{0, {}}, {10, {0, 10, 0}}}, {}, {}}}});

    float gameValue = 0, realValue = 0;
    Tween::To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 10, 10)
        ->SetEase(Ease::Linear);
    Tween::To([&] { return realValue; }, [&](float v) { realValue = v; }, 10, 10)
        ->SetEase(Ease::Linear)
        ->SetUnscaledTime();
    bool invoked = false;
    // Due after 0.5 s of game time. Only 0.2 s pass before the pause, so the call is still pending
    // then, and the five frames afterwards bring it to 0.7 s.
    counter->Invoke("later", 0.5f, [&] { invoked = true; });
    engine.Frame(0.1f);
    clip->Play("open");
    engine.Frame(0.1f);

    // Taken after two running frames, so the pause is tested against things already in motion.
    const int stays = counter->stays;
    const float clipTime = clip->time(), gameAt = gameValue, realAt = realValue;
    const Vec3 gateAt = gate->transform().position();
    engine.clock().SetPaused(true);
    // Three seconds of real time, far more than the pending call would need if it counted them.
    for (int i = 0; i < 30; ++i) engine.Frame(0.1f);
    EXPECT_EQ(counter->stays, stays) << "no physics step";
    EXPECT_FLOAT_EQ(clip->time(), clipTime);
    EXPECT_EQ(gate->transform().position(), gateAt);
    EXPECT_FLOAT_EQ(gameValue, gameAt);
    EXPECT_FALSE(invoked);
    // The linear tween covers 10 units in 10 s, so 30 frames of 0.1 s add 3.
    EXPECT_NEAR(realValue, realAt + 3, 1e-3f) << "real-time tweens (the UI's) move on";

    engine.clock().SetPaused(false);
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    EXPECT_GT(counter->stays, stays);
    EXPECT_GT(clip->time(), clipTime);
    EXPECT_GT(gameValue, gameAt);
    EXPECT_TRUE(invoked);
}
