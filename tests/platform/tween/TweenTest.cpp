/*
 * Runs tweens through whole engine frames and checks the values they write, when they complete and
 * when they are released. A tween is created by a static function of Tween, configured by chained
 * calls, and then advanced by the engine's TweenSystem. It reads its start through the getter when
 * it begins, writes through the setter and calls OnComplete at the end of its last loop. The
 * fixture's frames last an eighth of a second, so the expected values can be counted in frames.
 * The last test steps the system directly to count allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "support/AllocationCounter.h"

using namespace nk;

namespace {

// Frames of 1/8 s keep the sums exact.
constexpr float kDt = 0.125f;

// Measures the distance between the points, so the tolerance covers all three axes together. A
// tolerance of 0 demands the exact position.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(Vec3::Distance(actual, expected), 0, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// A material-like colour property, as render code would expose it.
struct Paint {
    Color color = Color::Black();
    // Counts setter calls, which reveals a tween that goes on writing the same colour after its
    // end.
    int writes = 0;
};

class TweenTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Both lambdas hold the paint by reference, so it must outlive the tween's last step.
    Tween* PaintTo(Paint& p, Color end, float duration) {
        return Tween::To([&p] { return p.color; },
                         [&p](Color c) {
                             p.color = c;
                             ++p.writes;
                         },
                         end, duration);
    }
    TweenSystem& system() { return engine.Use<TweenSystem>(); }

    // Declaration order matters: the object is created in the engine's scene and the transform is
    // taken from the object.
    Engine engine;
    GameObject* object = engine.scene().CreateObject("Mover");
    Transform& transform = object->transform();
};

TEST_F(TweenTest, MovesFromWhereItStandsToTheTargetWithTheDefaultEase) {
    transform.SetPosition({1, 0, 0});
    Tween* t = Tween::Move(transform, {5, 0, 0}, 1);
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    Frames(4);
    ExpectNear(transform.position(), {4, 0, 0});  // out-quad is 3/4 of the way at half time
    // Seven frames are 0.875 s, so the tween must still be active. The eighth reaches 1 s exactly.
    Frames(3);
    EXPECT_TRUE(t->IsActive());
    Frames(1);
    // Zero tolerance: the last step has to land on the target itself and not on a rounded curve
    // value.
    ExpectNear(transform.position(), {5, 0, 0}, 0);
    Frames(1);
    EXPECT_EQ(system().activeCount(), 0u);
}

TEST_F(TweenTest, YoyoColourWithTwoLoopsEndsWhereItStartedAndCompletesOnce) {
    Paint paint;
    paint.color = {0, 0.5f, 0, 1};
    int completions = 0;
    Color atCompletion;
    PaintTo(paint, {1, 0, 0, 1}, 0.25f)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] {
        ++completions;
        atCompletion = paint.color;
    });
    Frames(2);
    EXPECT_NEAR(paint.color.r, 1, 1e-6f) << "red at the turn";
    EXPECT_EQ(completions, 0);
    Frames(1);
    // One frame into the way back the progress is one half, where out-quad gives 0.75. Starting
    // the curve afresh from red would have left 0.25 instead.
    EXPECT_NEAR(paint.color.r, 0.75f, 1e-6f) << "way back mirrors the out-quad curve";
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(atCompletion, Color(0, 0.5f, 0, 1)) << "back on the start before the callback";
    EXPECT_EQ(paint.color, Color(0, 0.5f, 0, 1));
    int writes = paint.writes;
    Frames(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(paint.writes, writes) << "a finished tween writes nothing more";
}

TEST_F(TweenTest, YoyoEndsOnItsStartAfterAnEvenNumberOfLoops) {
    struct Case {
        int loops;
        float end;
    };
    // From 2 towards 8, an even number of loops ends on the start and an odd one on the target.
    for (Case c : {Case{2, 2}, Case{3, 8}, Case{4, 2}}) {
        SCOPED_TRACE(c.loops);
        float value = 2;
        bool completed = false;
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 8, 0.25f)
            ->SetLoops(c.loops, LoopType::Yoyo)
            ->OnComplete([&] { completed = true; });
        // A loop of 0.25 s is two frames, so three loops need six, and after five the tween must
        // not have completed. It finishes within the iteration, before the captured locals go out
        // of scope.
        Frames(2 * c.loops - 1);
        EXPECT_FALSE(completed);
        Frames(1);
        EXPECT_TRUE(completed);
        EXPECT_EQ(value, c.end);
    }
}

TEST_F(TweenTest, ZeroSecondTweenCompletesOnItsFirstStepOnce) {
    struct Case {
        int loops;
        LoopType type;
        float end;
    };
    const Case cases[] = {{1, LoopType::Restart, 8}, {2, LoopType::Yoyo, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float value = 2;
        int completions = 0;
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 8, 0)
            ->SetLoops(c.loops, c.type)
            ->OnComplete([&] { ++completions; });
        // All loops of a zero-length tween are done in this one frame. With two yoyo loops the
        // value ends on the start, 2, and not on the target.
        Frames(1);
        EXPECT_EQ(value, c.end);
        EXPECT_EQ(completions, 1);
        Frames(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(system().activeCount(), 0u);
    }
}

TEST_F(TweenTest, RestartLoopsJumpBackAndInfiniteLoopsNeverComplete) {
    float value = 0;
    auto get = [&] { return value; };
    auto set = [&](float v) { value = v; };
    int completions = 0;
    Tween* t = Tween::To(get, set, 8, 0.5f)->SetEase(Ease::Linear)->SetLoops(-1)->OnComplete([&] {
        ++completions;
    });
    // Covering 8 units in four frames makes 2 per frame, hence 6 after three.
    Frames(3);
    EXPECT_FLOAT_EQ(value, 6);
    Frames(2);  // 0.625 s: a quarter into the second loop, again from 0
    EXPECT_FLOAT_EQ(value, 2);
    Frames(40);
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(completions, 0);
    // Kill(true) completes even an endless tween: the current restart loop ends on the target, and
    // OnComplete is called although it would never come by itself.
    t->Kill(true);
    EXPECT_FLOAT_EQ(value, 8) << "completing jumps to where the current loop ends";
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartIsReadWhenItBegins) {
    float value = 0;
    Tween* t = Tween::To([&] { return value; }, [&](float v) { value = v; }, 10, 0.5f)
                   ->SetEase(Ease::Linear)
                   ->SetDelay(0.25f);
    Frames(1);
    value = 2;  // moved by someone else during the delay
    // This frame uses up the delay of 0.25 s exactly, so the tween starts with no progress and the
    // value stays 2.
    Frames(1);
    EXPECT_TRUE(t->IsStarted());
    EXPECT_FLOAT_EQ(value, 2);
    Frames(2);
    // Halfway from 2 to 10 is 6. A start read at creation, when the value was 0, would have given
    // 5.
    EXPECT_FLOAT_EQ(value, 6);
    nk::Ref<Tween> handle(t);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FALSE(handle) << "a finished tween is released; only a Ref may outlive it";
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        Paint paint;
        int completions = 0;
        Tween* t =
            PaintTo(paint, Color::White(), 1)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Yoyo);
        t->OnComplete([&] { ++completions; });
        Ref<Tween> handle(t);
        // A quarter of the first one-second loop from black to white, so a plain kill leaves red
        // at 0.25.
        Frames(2);
        t->Kill(complete);
        // Reading through the plain pointer works here because the tween object stays until the
        // next step. After that only the Ref can tell that it is gone.
        EXPECT_FALSE(t->IsActive());
        EXPECT_TRUE(handle) << "released only by the next step";
        // Three yoyo loops end at the end value.
        EXPECT_NEAR(paint.color.r, complete ? 1.f : 0.25f, 1e-6f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        // The step that releases the tween must neither write again nor call OnComplete a second
        // time.
        Frames(1);
        EXPECT_FALSE(handle);
        EXPECT_NEAR(paint.color.r, complete ? 1.f : 0.25f, 1e-6f);
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirTargetObject) {
    int completions = 0;
    Tween::Move(transform, {0, 0, 10}, 1)->OnComplete([&] { ++completions; });
    Paint paint;
    // A tween built from a getter and setter has no object of its own to follow, so SetTarget ties
    // it to one. Move gets that tie from the transform.
    PaintTo(paint, Color::White(), 1)->SetTarget(object);
    Frames(2);
    engine.scene().Destroy(object);
    Frames(1);  // the object goes at the end of this frame
    // Read after the frame in which the object goes, since the tween may still write during that
    // frame.
    int writes = paint.writes;
    // Two and a half seconds, well past the one-second duration, so a surviving tween would have
    // completed by now.
    Frames(20);
    EXPECT_EQ(system().activeCount(), 0u);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(paint.writes, writes);
}

TEST_F(TweenTest, KillAllTakesOnlyTheTargetsTweens) {
    GameObject* other = engine.scene().CreateObject("Other");
    Tween* a = Tween::Move(transform, {1, 0, 0}, 1);
    Tween* b = Tween::Scale(transform, {2, 2, 2}, 1);
    Tween* c = Tween::Move(other->transform(), {1, 0, 0}, 1);
    // Returns how many tweens it ended. No frame has run yet, so completing also has to put tweens
    // that have not begun on their end values.
    EXPECT_EQ(Tween::KillAll(*object, true), 2);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
    ExpectNear(transform.localScale(), {2, 2, 2}, 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreSlowMotion) {
    float scaled = 0, unscaled = 0;
    Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f)->SetEase(Ease::Linear);
    Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.5f)
        ->SetEase(Ease::Linear)
        ->SetUnscaledTime();
    engine.clock().SetTimeScale(0.5f);
    // Two frames are 0.25 s of real time but 0.125 s of game time, which is half and a quarter of
    // the duration.
    Frames(2);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 1);
}

TEST_F(TweenTest, RotationsTakeTheShorterWayToTheEulerTarget) {
    struct Case {
        float fromYaw, toYaw, midYaw;
    };
    // 0 -> 270 is a quarter turn back; a 200 degree turn goes 160 the other way.
    const Case cases[] = {{0, 270, 315}, {0, 90, 45}, {350, 10, 0}, {10, 210, 290}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.toYaw);
        transform.SetEulerAngles({0, k.fromYaw, 0});
        Tween::Rotate(transform, {0, k.toYaw, 0}, 1)->SetEase(Ease::Linear);
        Frames(4);
        // Compared as an angle difference, because 359.999 and 0 degrees are nearly the same
        // direction but far apart as numbers.
        EXPECT_NEAR(DeltaAngle(transform.eulerAngles().y, k.midYaw), 0, 1e-3f);
        Frames(4);
        EXPECT_NEAR(DeltaAngle(transform.eulerAngles().y, k.toYaw), 0, 1e-3f);
    }
}

TEST_F(TweenTest, CompletionCanStartTheNextTween) {
    Tween::MoveLocal(transform, {2, 0, 0}, 0.25f)->SetEase(Ease::Linear)->OnComplete([this] {
        Tween::MoveLocal(transform, {2, 4, 0}, 0.25f)->SetEase(Ease::Linear);
    });
    Frames(2);
    // The follow-up tween was created during this frame's step but has not moved yet, so y is
    // still 0. The next frame takes it halfway, to 2.
    ExpectNear(transform.localPosition(), {2, 0, 0});
    Frames(1);
    ExpectNear(transform.localPosition(), {2, 2, 0});
    Frames(1);
    ExpectNear(transform.localPosition(), {2, 4, 0});
}

// Each shake must stay within the length of its strength, leave axes with zero strength alone and
// finish exactly at home. Only the case without randomness moves along a fixed line, so only there
// can reversals be counted.
TEST_F(TweenTest, ShakesAlongTheStrengthAndComeBackToTheStart) {
    struct Case {
        Vec3 strength;
        int vibrato;
        float randomness;
        bool fadeOut;
    };
    const Case cases[] = {
        {{0, 0.5f, 0}, 10, 0, false},  // a knife-hit kick along the screen's y
        {{3, 3, 0}, 10, 90, true},     // a button shake stays in its plane
        {{1, 2, 3}, 20, 180, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.randomness);
        Vec3 home{4, 5, 6};
        transform.SetLocalPosition(home);
        int completions = 0;
        Tween::ShakePosition(transform, 1, k.strength, k.vibrato, k.randomness, k.fadeOut)
            ->OnComplete([&] { ++completions; });
        int directionChanges = 0;
        float previousStep = 0;
        Vec3 previous = home;
        // 64 frames of 1/64 s add up to exactly one second in floating point, so the last one
        // completes the shake.
        for (int i = 0; i < 64; ++i) {
            engine.Frame(1.f / 64);
            Vec3 offset = transform.localPosition() - home;
            EXPECT_LE(offset.Length(), k.strength.Length() + 1e-4f);
            for (int axis = 0; axis < 3; ++axis)
                if (k.strength[axis] == 0) {
                    EXPECT_EQ(offset[axis], 0) << "axis " << axis;
                }
            if (k.randomness == 0) {
                // The cross product of parallel vectors is zero, so its length measures how far
                // the offset strays from the line.
                EXPECT_NEAR(Vec3::Cross(offset, k.strength).Length(), 0, 1e-4f)
                    << "without randomness it stays on the strength line";
                // The movement since the last frame projected on the strength: its sign tells
                // forward from backward.
                float step = Vec3::Dot(transform.localPosition() - previous, k.strength);
                if (step * previousStep < 0) ++directionChanges;
                // A frame without movement keeps the last real direction, so standing still is not
                // mistaken for a turn. The initial 0 likewise keeps the first move from counting.
                if (step != 0) previousStep = step;
            }
            previous = transform.localPosition();
        }
        ExpectNear(transform.localPosition(), home, 0);
        EXPECT_EQ(completions, 1);
        if (k.randomness == 0) {
            EXPECT_EQ(directionChanges, k.vibrato) << "ten kicks a second";
        }
    }
}

// Keeps 200 tweens of four kinds running, in endless, delayed, rotating and shaking forms, and
// demands that stepping them leaves the allocation count unchanged.
TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
    std::vector<float> values(50);
    std::vector<GameObject*> movers;
    for (int i = 0; i < 50; ++i) {
        movers.push_back(engine.scene().CreateObject("M"));
        Tween::Move(movers.back()->transform(), {1, 2, 3}, 10)->SetLoops(-1, LoopType::Yoyo);
        Tween::Rotate(movers.back()->transform(), {0, 180, 0}, 10);
        Tween::ShakePosition(movers.back()->transform(), 10, {1, 1, 1});
        // The vector has its full size from the start, so the references held by the lambdas are
        // never invalidated by growth.
        float& v = values[i];
        Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1, 10)->SetDelay(0.05f);
    }
    // One step beforehand lets the tweens begin and do their setup outside the measured stretch.
    // At 0.125 s it also outlasts the 0.05 s delay.
    system().Step(kDt);
    long before = AllocationCount();
    // Steps only the tween system, so allocations elsewhere in a frame do not count. One second is
    // far short of the 10 s durations, so no tween finishes meanwhile.
    for (int i = 0; i < 60; ++i) system().Step(1.f / 60);
    EXPECT_EQ(AllocationCount() - before, 0);
    // Guards against a hollow pass, as tweens that never ran would not allocate either.
    EXPECT_GT(values[0], 0);
}

}  // namespace
