/*
 * Checks coroutines and delayed calls owned by a component. Host's routines note their progress in
 * steps, and the fixture advances the engine in frames of 0.1 s, so a wait can be counted in
 * frames. Times are chosen between frame boundaries where possible, so rounding in the summed time
 * does not decide a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace nk;

namespace {

struct Host : Component {
    std::vector<std::string> steps;

    Routine Child() {
        steps.push_back("child-begin");
        co_await WaitSeconds{0.5f};
        steps.push_back("child-end");
    }
    Routine Parent() {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("after-frame");
        co_await Child();
        steps.push_back("after-child");
    }
    // Never finishes by itself, so a finished handle proves that something outside ended it.
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    Host* host = engine.scene().CreateObject("Host")->AddComponent<Host>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.1f);
    }
};

// The first frame resumes Parent, which enters Child within that same frame. Child's wait starts
// there: four more frames make 0.4 s, and two further ones pass 0.5 s. Parent then continues in
// the frame in which Child ends.
TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWaitThenAcrossFrames) {
    RoutineHandle h = host->StartRoutine(host->Parent());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin", "after-frame", "child-begin"}));
    Frames(4);
    EXPECT_EQ(host->steps.back(), "child-begin") << "0.4 s of 0.5 s";
    EXPECT_FALSE(h.done());
    Frames(2);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin", "after-frame", "child-begin",
                                                     "child-end", "after-child"}));
    EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, WaitSecondsFollowsTheTimeScale) {
    // At half speed a frame adds 0.05 s, so 9 frames give 0.45 s and 11 give 0.55 s, on either
    // side of the wait.
    engine.clock().SetTimeScale(0.5f);
    host->StartRoutine(host->Child());
    Frames(9);  // 0.45 s of game time
    EXPECT_EQ(host->steps.back(), "child-begin");
    Frames(2);
    EXPECT_EQ(host->steps.back(), "child-end");
}

TEST_F(RoutineTest, EndsWhenStoppedDeactivatedOrDestroyed) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    Frames(2);
    host->StopRoutine(h);
    Frames(2);
    // One tick from the start itself and one from each of the two frames before the stop.
    EXPECT_EQ(host->steps.size(), 3u);
    EXPECT_TRUE(h.done());

    h = host->StartRoutine(host->Forever());
    host->gameObject().SetActive(false);
    Frames(2);
    EXPECT_TRUE(h.done());
    host->gameObject().SetActive(true);

    h = host->StartRoutine(host->Forever());
    engine.scene().Destroy(&host->gameObject());
    Frames(2);
    EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, DelayedNamedCallsCanBeCancelledByName) {
    int a = 0, b = 0, r = 0;
    host->Invoke("A", 0.25f, [&] { ++a; });
    host->Invoke("B", 0.25f, [&] { ++b; });
    host->InvokeRepeating("R", 0, 0.2f, [&] { ++r; });
    EXPECT_TRUE(host->IsInvoking("A"));
    host->CancelInvoke("B");
    // 0.2 s have passed, short of 0.25 s; the third frame reaches 0.3 s and A fires.
    Frames(2);
    EXPECT_EQ(a, 0);
    Frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(host->IsInvoking("A"));
    EXPECT_EQ(r, 2) << "at 0.1 s and 0.3 s";
    // Without a name it cancels everything pending, including the repeating call.
    host->CancelInvoke();
    Frames(5);
    EXPECT_EQ(r, 2);
}

}  // namespace
