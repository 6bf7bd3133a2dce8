#include <gtest/gtest.h>

#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixtures.h"

using namespace nk;
using namespace nk::test;

namespace {

class ParticleTest : public testing::Test {
protected:
    Engine engine;
    ParticleSystem* fx = nullptr;

    void SetUp() override {
        GameObject* object = engine.scene().CreateObject("Fx");
        object->SetActive(false);  // configure before it starts playing
        fx = object->AddComponent<ParticleSystem>();
        fx->randomSeed = 7;
        fx->emissionRate = 0;
        fx->duration = 1;
        fx->startLifetimeMin = fx->startLifetimeMax = 0.5f;
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 50)); i < n; ++i)
            engine.Frame(0.02f);
    }
};

TEST_F(ParticleTest, BurstsRepeatEachCycleWhileLooping) {
    fx->bursts = {{0, 5}, {0.5f, 3}};
    fx->gameObject().SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    engine.Frame(0.02f);
    EXPECT_EQ(fx->particleCount(), 5);
    Run(0.5f);  // to 0.52 s: the first five died at 0.5 s, the second burst fired
    EXPECT_EQ(fx->particleCount(), 3);
    Run(0.5f);  // into the next cycle
    EXPECT_EQ(fx->particleCount(), 5);

    // Looping off: the cycle under way finishes, nothing new starts, and once the last
    // particles die the system stops by itself.
    fx->looping = false;
    Run(0.5f);
    EXPECT_EQ(fx->particleCount(), 3);
    EXPECT_TRUE(fx->isPlaying());
    Run(0.6f);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, RateEmitsOverTimeAndAFrameSpanningCyclesKeepsEveryBurst) {
    fx->emissionRate = 20;
    fx->startLifetimeMin = fx->startLifetimeMax = 10;
    fx->gameObject().SetActive(true);
    Run(1);
    EXPECT_NEAR(fx->particleCount(), 20, 1);

    fx->Stop(true);
    fx->emissionRate = 0;
    fx->bursts = {{0.25f, 2}};
    fx->Play();
    fx->Simulate(3.1f);  // one long step across three cycles
    EXPECT_EQ(fx->particleCount(), 6);
    EXPECT_NEAR(fx->time(), 0.1f, 1e-4f);
}

TEST_F(ParticleTest, ParticlesFallAndAgeAndStopEndsOnlyTheEmission) {
    fx->bursts = {{0, 4}};
    fx->gravityModifier = 1;
    fx->startSpeedMin = fx->startSpeedMax = 0;
    fx->startLifetimeMin = fx->startLifetimeMax = 2;
    fx->looping = false;
    fx->gameObject().transform().SetPosition({0, 5, 0});
    fx->gameObject().SetActive(true);
    engine.Frame(0.02f);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive());
    Run(1);
    EXPECT_EQ(fx->particleCount(), 4);

    // Falling from rest for about a second under gravity: about 4.9 units down.
    MakeCamera(engine, {0, 0, -10}, {0, 0, 0});
    engine.Frame(0.02f);
    const Mesh* quads = fx->drawMesh();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->vertexCount(), 16);
    EXPECT_NEAR(quads->bounds().center.y, 5 - 0.5f * 9.81f * 1.02f * 1.02f, 0.3f);
    // Billboards face the camera: all corners lie in a plane across its view.
    for (const Vec3& v : quads->vertices()) EXPECT_NEAR(v.z, quads->vertices()[0].z, 0.1f);

    // Turning the object off and on starts a clean run.
    fx->gameObject().SetActive(false);
    EXPECT_EQ(fx->particleCount(), 0);
    fx->gameObject().SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    engine.Frame(0.02f);
    EXPECT_EQ(fx->particleCount(), 4);
}

TEST(LineRenderer, RibbonHasItsWidthAcrossTheViewAndBlendsColour) {
    Engine engine;
    MakeCamera(engine, {0, 10, 0}, {90, 0, 0});
    GameObject* object = engine.scene().CreateObject("Tracer");
    LineRenderer* line = object->AddComponent<LineRenderer>();
    const Vec3 points[] = {{0, 1, 0}, {4, 1, 0}};
    line->SetPositions(points);
    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    engine.Frame(1.f / 60);

    const Mesh* ribbon = line->drawMesh();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(ribbon->vertexCount(), 4);
    const auto& v = ribbon->vertices();
    // Seen from above the ribbon spreads along z, across the line, on the line's height.
    EXPECT_NEAR(std::fabs(v[0].z - v[1].z), 0.2f, 1e-5f);
    EXPECT_NEAR(std::fabs(v[2].z - v[3].z), 0.4f, 1e-5f);
    for (const Vec3& p : v) EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_EQ(ribbon->colors()[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(ribbon->colors()[3], (Color{0, 0, 1, 0}));
    EXPECT_EQ(engine.Use<RenderSystem>().stats().draws, 1);

    line->SetPositionCount(1);  // a single point draws nothing
    engine.Frame(1.f / 60);
    EXPECT_EQ(engine.Use<RenderSystem>().stats().draws, 0);
}

}  // namespace
