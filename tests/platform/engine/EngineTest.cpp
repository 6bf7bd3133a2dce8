/*
 * Records what one engine frame runs and in which order, and feeds timed input scripts through the
 * engine. Probe systems and components append a word to one shared list as they run, and the frame
 * tests compare that list with the expected sequence. The list outlives a test, so those tests
 * clear it before they end. The script tests parse text into timed entries, hand them to the
 * engine's input and step frames of chosen length to see which have arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/PointerScript.h"

using namespace nk;

namespace {

std::vector<std::string> order;

// Each stage makes a distinct type, so one engine can hold a probe per stage although it keeps one
// system per type. Step records whatever the name holds at that moment, so it has to be set before
// the next frame.
template <FrameStage S>
struct StageProbe : System {
    static constexpr FrameStage kStage = S;
    std::string name;
    void Step(float) override { order.push_back(name); }
};

struct Ticker : Component {
    Ref<GameObject> doomed;
    // The push comes before the wait, so starting the routine already records one entry, and each
    // resume adds one more.
    Routine Loop() {
        for (;;) {
            order.push_back("routine");
            co_await NextFrame{};
        }
    }
    void Start() override { StartRoutine(Loop()); }
    void Update() override { order.push_back("update"); }
    void LateUpdate() override {
        order.push_back("late");
        if (doomed) scene().Destroy(doomed.get());
    }
    Scene& scene() { return gameObject().scene(); }
};

struct Doomed : Component {
    void OnDestroy() override { order.push_back("destroyed"); }
};

TEST(Engine, FrameRunsStagesInTheFixedOrder) {
    Engine engine;
    // The probes are added in an order unlike that of the stages, so the expected list cannot come
    // from the order of these calls.
    engine.Use<StageProbe<FrameStage::Render>>().name = "render";
    engine.Use<StageProbe<FrameStage::Tweens>>().name = "tweens";
    engine.Use<StageProbe<FrameStage::Physics>>().name = "physics";
    engine.Use<StageProbe<FrameStage::Animators>>().name = "animators";
    engine.Use<StageProbe<FrameStage::Navigation>>().name = "navigation";
    engine.Use<StageProbe<FrameStage::AssetCompletions>>().name = "assets";
    engine.mainThread().Post([] { order.push_back("queue"); });
    Ticker* t = engine.scene().CreateObject("T")->AddComponent<Ticker>();
    GameObject* d = engine.scene().CreateObject("D");
    d->AddComponent<Doomed>();
    t->doomed = d;
    engine.Frame(1.f / 60);
    // The routine's first run happens inside Start; routines resume from the next frame.
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "assets", "physics", "routine", "update",
                                               "navigation", "animators", "tweens", "late",
                                               "destroyed", "render"}));
    order.clear();
    engine.Frame(1.f / 60);
    // Update and routine swap places: in the first frame the routine ran from Start, ahead of
    // Update, and now it resumes after it. The posted call and the destruction do not recur.
    EXPECT_EQ(order,
              (std::vector<std::string>{"assets", "physics", "update", "routine", "navigation",
                                        "animators", "tweens", "late", "render"}));
    EXPECT_EQ(&engine.Use<StageProbe<FrameStage::Render>>(),
              engine.Find<StageProbe<FrameStage::Render>>())
        << "one system per type";
    order.clear();
}

// Makes systems of an earlier and of a later stage from inside its own step.
struct Maker : System {
    // Animators lies between Physics and Render, so one of the two new systems is already past its
    // turn and the other still ahead.
    static constexpr FrameStage kStage = FrameStage::Animators;
    void Step(float) override {
        order.push_back("maker");
        // Runs again in each step. From the second frame on it finds the system already there,
        // which is why each name appears once.
        Engine::Instance().Use<StageProbe<FrameStage::Physics>>().name = "physics";
        Engine::Instance().Use<StageProbe<FrameStage::Render>>().name = "render";
    }
};

TEST(Engine, SystemsMadeDuringAFrameJoinAtTheirStageAndNothingRunsTwice) {
    Engine engine;
    engine.Use<Maker>();
    engine.Frame(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"maker", "render"}))
        << "a later stage runs this frame, an earlier one from the next";
    order.clear();
    engine.Frame(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "maker", "render"}));
    order.clear();
}

TEST(Engine, TheLatestEngineIsTheRunningOneUntilItGoes) {
    // Holds because engines are local to their tests; one still alive here would fail it.
    EXPECT_FALSE(Engine::HasInstance());
    Engine outer;
    {
        Engine nested;
        EXPECT_EQ(&Engine::Instance(), &nested);
    }
    EXPECT_EQ(&Engine::Instance(), &outer) << "the outer engine runs again";
}

TEST(Engine, MainThreadQueueTakesWorkFromOtherThreads) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the web build has no threads";
#endif
    Engine engine;
    int done = 0;
    std::thread worker([&] {
        // The posted calls run inside Frame on the test's own thread, so the plain counter needs
        // no lock. Joining first makes sure that all 100 are queued before that frame.
        for (int i = 0; i < 100; ++i) engine.mainThread().Post([&] { ++done; });
    });
    worker.join();
    EXPECT_EQ(done, 0) << "nothing runs off the main thread";
    engine.Frame(1.f / 60);
    EXPECT_EQ(done, 100);
}

TEST(PointerScript, ParsesEventsAndNamesTheBadLine) {
    std::string error;
    // The comment and the blank line yield no entry, so six lines give four events. The tap's
    // target keeps its inner space but loses the blanks around it.
    auto events = PointerScript::Parse(
        "# drag\n0.5 down 375 300\n\n0.6 move 375.5 420\n0.9 up 375 420\n"
        "1.2 tap  Canvas/Main Panel/Play \n",
        error);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ((*events)[1].event.phase, PointerPhase::Move);
    EXPECT_FLOAT_EQ((*events)[1].event.position.x, 375.5f);
    EXPECT_EQ((*events)[3].tapTarget, "Canvas/Main Panel/Play");
    // Each bad line follows a good one, so the error has to carry a counted line number.
    for (const char* bad : {"1 down 3", "x down 1 2", "1 drag 1 2", "1 down 1 2 3", "-1 up 1 2",
                            "1 tap", "1 tap  "}) {
        EXPECT_FALSE(PointerScript::Parse(std::string("0 down 1 1\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(PointerScript, CommandsTheProgramAcceptsRunOnRealTimeBesideThePointer) {
    const std::string_view commands[] = {"rewarded"};
    std::string error;
    // Written out of time order: the command at 0.15 must end up at index 1, behind the press at
    // 0.05.
    auto script = PointerScript::Parse("0.15 rewarded\n0.05 down 10 20\n", error, commands);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 2u);
    EXPECT_EQ((*script)[1].command, "rewarded");
    EXPECT_FALSE(PointerScript::Parse("0 rewarded\n", error)) << "a word nobody accepts";
    EXPECT_FALSE(PointerScript::Parse("0 down 1 1\n0 rewarded now\n", error, commands));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("'<seconds> rewarded'"), std::string::npos) << error;

    Engine engine;
    std::vector<std::string> ran;
    engine.input().SetCommandRunner([&](const std::string& command) { ran.push_back(command); });
    engine.input().SetScript(std::move(*script));
    // The first frame reaches 0.1 s, past the press but short of the command at 0.15; the second
    // reaches 0.2 s and runs it.
    engine.Frame(0.1f);
    EXPECT_EQ(engine.input().events().size(), 1u);
    EXPECT_TRUE(ran.empty());
    engine.Frame(0.1f);
    EXPECT_EQ(ran, std::vector<std::string>{"rewarded"});
    EXPECT_TRUE(engine.input().events().empty()) << "a command is no pointer event";
}

TEST(PointerScript, InputDeliversScriptedEventsOnRealTime) {
    Engine engine;
    std::string error;
    engine.input().SetScript(*PointerScript::Parse("0.05 down 10 20\n0.25 up 30 40\n", error));
    // Three frames would add only 0.03 s of scaled time, short even of the press at 0.05, so its
    // arrival in the first frame shows that scripts count unscaled time.
    engine.clock().SetTimeScale(0.1f);  // slow motion does not slow the player's finger
    engine.Frame(0.1f);
    ASSERT_EQ(engine.input().events().size(), 1u);
    EXPECT_TRUE(engine.input().pointerPressed());
    engine.Frame(0.1f);
    EXPECT_TRUE(engine.input().events().empty());
    engine.Frame(0.1f);
    EXPECT_FALSE(engine.input().pointerPressed());
    EXPECT_EQ(engine.input().pointerPosition(), (Vec2{30, 40}));
}

}  // namespace
