/*
 * Runs timers through the Schedules component on a simulated engine, and checks the time helpers
 * separately. A test adds timers through the static Schedules functions, then steps the engine
 * frame by frame; each frame advances the game clock and lets the scheduler tick its list.
 * Callbacks note the game time or a word, which is compared with the expected firings. The
 * scheduler is reached through a static Instance, so the fixture resets it around each test and
 * must attach the component before timers are added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/Schedules.h"
#include "core/TimeUtil.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using namespace Core;

namespace {

// Quarter-second frames keep the game clock exact in binary.
constexpr float kDt = 0.25f;

class SchedulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Schedules::ResetForTests();
        root = engine.scene().CreateObject("Schedules");
        root->AddComponent<Schedules>();
    }
    void TearDown() override { Schedules::ResetForTests(); }

    // The small tolerance keeps a rounding error in the clock from adding one frame too many. Time
    // only moves in whole frames, so a target between two frames is overshot to the later one.
    void RunUntil(float gameTime) {
        while (engine.clock().time() < gameTime - 1e-4f) engine.Frame(kDt);
    }
    const std::vector<std::shared_ptr<Timer>>& list() { return Schedules::Instance->timerList(); }
    bool Scheduled(const std::shared_ptr<Timer>& t) {
        return std::find(list().begin(), list().end(), t) != list().end();
    }

    nk::Engine engine;
    nk::GameObject* root = nullptr;
    std::vector<float> fired;
    // The closure keeps a pointer to the fixture and reads the clock when it fires, not when the
    // timer is added.
    std::function<void()> Record() {
        return [this] { fired.push_back(engine.clock().time()); };
    }
};

TEST_F(SchedulesTest, RepeatingTimerFiresOnScheduleAndLeavesTheListOneTickAfterItsLast) {
    // The first firing waits for the delay of 2, and the other two follow at the interval of 1,
    // which gives 2, 3 and 4.
    auto timer = Schedules::AddTimer(2, Record())->SetLoop(3, 1);
    float postponedAt = -1;
    auto postponed = Schedules::AddTimer(5, [&] { postponedAt = engine.clock().time(); });
    // The delay counts from the run time, so a run time of 1 and a delay of 5 give a firing at 6
    // instead of 5.
    postponed->SetRunTime(1);
    RunUntil(4);
    EXPECT_EQ(fired, (std::vector<float>{2, 3, 4}));
    EXPECT_FALSE(timer->IsActive());
    EXPECT_TRUE(Scheduled(timer)) << "the tick after the last firing removes it";
    engine.Frame(kDt);
    EXPECT_FALSE(Scheduled(timer));
    RunUntil(8);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FLOAT_EQ(postponedAt, 6.f);
}

TEST_F(SchedulesTest, DelaysRunOnScaledGameTime) {
    engine.clock().SetTimeScale(0.5f);
    Schedules::AddTimer(1, Record());
    float realAtFire = -1;
    // At half speed a 0.25 s frame moves game time by 0.125 s, so a delay of 1 takes 8 frames, or
    // 2 s of unscaled time. The limit of 10 ends the loop if the timer never fires.
    while (fired.empty() && engine.clock().unscaledTime() < 10) {
        engine.Frame(kDt);
        if (!fired.empty()) realAtFire = engine.clock().unscaledTime();
    }
    EXPECT_FLOAT_EQ(realAtFire, 2.f);
    EXPECT_FLOAT_EQ(fired.at(0), 1.f);
}

TEST_F(SchedulesTest, EndlessRepeatFiresOnTheNextTickThenMeasuresFromEachFiringFrame) {
    auto timer = Schedules::AddTimer(0, Record())->SetLoop(-1, 0.5f);
    EXPECT_EQ(timer->loop, Timer::kEndless);
    // A loop count of 0 is stored as the largest 32-bit int, so it does not mean "no firings".
    EXPECT_EQ(Schedules::AddTimer(0, [] {})->SetLoop(0, 1)->loop, 2147483647);
    // 0.3 s frames: due at 0.3+0.5=0.8 is first met at 0.9, then 1.4 at 1.5, ...: the
    // drift of up to a frame per firing, never two firings in one frame.
    for (int i = 0; i < 7; ++i) engine.Frame(0.3f);
    // The last value tells the two ways of counting apart: from the firing at 1.5 the next is due
    // at 2.0 and met at 2.1, while a fixed grid starting at 0.3 would have it due at 1.8. The size
    // is asserted first because `expected` holds just four entries.
    ASSERT_EQ(fired.size(), 4u);
    const float expected[] = {0.3f, 0.9f, 1.5f, 2.1f};
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i], expected[i], 1e-4f);
}

TEST_F(SchedulesTest, PlainCallbackRunsBeforeTheArgumentCallback) {
    std::vector<std::string> calls;
    Schedules::AddTimer(0, [&] { calls.push_back("plain"); })
        ->SetArgCallBack([&](const std::any& a) { calls.push_back(std::any_cast<std::string>(a)); },
                         std::string("arg"));
    engine.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "arg"}));
}

TEST_F(SchedulesTest, CallbacksCancellingAndAddingDuringATick) {
    std::vector<std::string> calls;
    std::shared_ptr<Timer> older, self, added;
    older = Schedules::AddTimer(0, [&] { calls.push_back("older"); });
    // `self` is captured by reference because it is assigned only once AddTimer has returned; the
    // callback first runs in a later frame. Cancelling through it also empties the variable while
    // its own callback is still running.
    self = Schedules::AddTimer(0, [&] {
        calls.push_back("self");
        Schedules::CancelTimer(self);
    });
    // The walk goes newest first, so this one runs before `older` and `self`.
    Schedules::AddTimer(0, [&] {
        calls.push_back("canceller");
        Schedules::CancelTimer(older);
        added = Schedules::AddTimer(0, [&] { calls.push_back("added"); });
    });
    engine.Frame(kDt);
    // `older` is missing because it was cancelled before the walk reached it, and `added` because
    // a timer added during a tick waits for the next one, even with no delay.
    EXPECT_EQ(calls, (std::vector<std::string>{"canceller", "self"}));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(older, nullptr);
    for (const auto& t : list()) EXPECT_NE(t, nullptr) << "no holes once the tick is over";
    EXPECT_TRUE(Scheduled(added));
    calls.clear();
    engine.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

// A callback may do anything to its own timer on its first firing; what it did stands, and
// the closure it runs in outlives the call even when the timer drops it.
TEST_F(SchedulesTest, CallbackMayRecycleRearmCancelOrChangeItsOwnTimer) {
    using Act = std::function<void(std::shared_ptr<Timer>&, std::vector<std::string>&)>;
    struct Case {
        const char* name;
        bool argCallback;  // the acting callback is the argument one
        Act act;
        // After the first firing the test runs one more second, which at an interval of 0.5 is two
        // firings for a timer left alone. A loop set to 1 at interval 1 still yields one firing,
        // so the firing in progress is not counted against the new loop. An added timer comes
        // before "fired" because it is newer and due in the same frame.
        std::vector<std::string> later;  // fired in the two firings' time that follows
    };
    const Case cases[] = {
        {"recycle", false, [](auto& t, auto&) { t->OnRecyclele(); }, {}},
        {"cancel", false, [](auto& t, auto&) { Schedules::CancelTimer(t); }, {}},
        {"re-arm",
         false,
         [](auto& t, auto& calls) { t->Init(0.5f, [&calls] { calls.push_back("rearmed"); }); },
         {"rearmed"}},
        {"change its loop", false, [](auto& t, auto&) { t->SetLoop(1, 1); }, {"fired"}},
        {"add a timer",
         false,
         [](auto&, auto& calls) {
             Schedules::AddTimer(0.5f, [&calls] { calls.push_back("added"); });
         },
         {"added", "fired", "fired"}},
        {"replace the argument callback",
         true,
         [](auto& t, auto& calls) {
             t->SetArgCallBack(
                 [&calls](const std::any& a) { calls.push_back(std::any_cast<std::string>(a)); },
                 std::string("second"));
         },
         {"second", "second"}},
        {"recycle from the argument callback", true, [](auto& t, auto&) { t->OnRecyclele(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        std::shared_ptr<Timer> timer;
        // The closure owns `token`: `watch` expiring means the running closure was destroyed.
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> watch = token;
        bool acted = false;
        // Reads what the closure holds after acting: the sanitizers catch a closure freed
        // under it, and `watch` tells of one destroyed without them.
        auto body = [&] {
            // The exchange returns false only on the first call, so the action happens once and
            // later firings merely record themselves.
            if (!std::exchange(acted, true)) c.act(timer, calls);
            calls.push_back(watch.expired() ? "closure destroyed" : "fired");
        };
        if (c.argCallback)
            timer = Schedules::AddTimer(0, nullptr)
                        ->SetArgCallBack([token, body](const std::any&) { body(); }, std::any());
        else
            timer = Schedules::AddTimer(0, [token, body] { body(); });
        timer->SetLoop(-1, 0.5f);
        // Drops the test's own reference, so that from here only the timer's closure keeps the
        // token alive; otherwise `watch` could not expire.
        token.reset();

        float start = engine.clock().time();
        engine.Frame(kDt);
        EXPECT_EQ(calls, std::vector<std::string>{"fired"});
        calls.clear();
        // The first firing falls at `start + kDt`, so the second is measured from there.
        RunUntil(start + kDt + 1);
        EXPECT_EQ(calls, c.later);
        Schedules::CancelTimer(timer);
        RunUntil(engine.clock().time() + 2);  // lets the case's timers run out before the next
    }
}

TEST(Timer, APlainRecordWorksWithoutASharedPtr) {
    nk::Engine engine;
    int fired = 0;
    Timer timer;
    // The setters normally return the shared pointer that owns the timer, for chaining. A timer on
    // the stack has no such owner, so they return null, yet their settings still take effect.
    EXPECT_EQ(timer.Init(0, [&] { ++fired; }), nullptr);
    EXPECT_EQ(timer.SetLoop(2, 0), nullptr);
    EXPECT_EQ(timer.SetRunTime(0), nullptr);
    EXPECT_EQ(timer.SetArgCallBack([&](const std::any&) { ++fired; }, 1), nullptr);
    // One direct Execute runs both the plain and the argument callback, hence 2, and uses up one
    // of the two loops.
    timer.Execute();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(timer.loop, 1);
}

TEST_F(SchedulesTest, CancelLeavesARecycledTimerScheduledAndAlwaysEmptiesTheVariable) {
    std::shared_ptr<Timer> none;
    Schedules::CancelTimer(none);
    EXPECT_EQ(none, nullptr);

    auto recycled = Schedules::AddTimer(1, Record());
    // CancelTimer empties the variable it is given, so a second pointer is needed to look the
    // record up afterwards.
    auto keep = recycled;
    recycled->OnRecyclele();
    EXPECT_TRUE(recycled->Cached());
    Schedules::CancelTimer(recycled);
    EXPECT_EQ(recycled, nullptr);
    EXPECT_TRUE(Scheduled(keep));

    auto live = Schedules::AddTimer(1, Record());
    auto liveCopy = live;
    Schedules::CancelTimer(live);
    EXPECT_FALSE(Scheduled(liveCopy));
    // The one record left is the recycled timer, which cancelling did not remove. Neither timer
    // fires by 2, although both had a delay of 1.
    EXPECT_EQ(list().size(), 1u) << "outside a tick the record leaves the list at once";
    RunUntil(2);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SchedulesTest, OneSchedulerPersistsAndASecondRemovesItsOwnObject) {
    Schedules* first = Schedules::Instance;
    nk::GameObject* other = engine.scene().CreateObject("Other");
    nk::Ref<nk::GameObject> otherRef(other);
    other->AddComponent<Schedules>();
    EXPECT_EQ(Schedules::Instance, first);
    // The surplus object goes away during the frame, so the reference is checked only after it.
    engine.Frame(kDt);
    EXPECT_FALSE(otherRef);

    engine.scene().UnloadNonPersistent();
    engine.Frame(kDt);
    EXPECT_EQ(Schedules::Instance, first);

    engine.scene().Destroy(root);
    engine.Frame(kDt);
    EXPECT_EQ(Schedules::Instance, nullptr);
    nk::LogCapture log;
    // With no scheduler the caller still gets a usable pointer, so chained setters do not hit
    // null; the problem shows up in the log instead.
    auto orphan = Schedules::AddTimer(0, Record());
    EXPECT_NE(orphan, nullptr);
    EXPECT_TRUE(log.Contains("no Schedules"));
}

TEST(TimeUtil, StampsRoundToTheNearestWithTiesToEven) {
    using namespace std::chrono;
    struct Case {
        nanoseconds since;
        int seconds;
        int64_t millis;
    };
    // A tie goes to the even neighbour: 2.5 s gives 2 but 3.5 s gives 4, and 1.5 ms and 2.5 ms
    // both give 2. Each unit is rounded from the full value: 2.499999 s is 2500 ms, yet 2 s,
    // whereas rounding those 2500 ms again would meet a tie.
    for (const Case& c : std::vector<Case>{
             {milliseconds(2500), 2, 2500},
             {milliseconds(3500), 4, 3500},
             {microseconds(2499999), 2, 2500},
             {microseconds(1500), 0, 2},
             {microseconds(2500), 0, 2},
             {seconds(1700000000) + milliseconds(500), 1700000000, 1700000000500},
         }) {
        auto t = TimeUtil::TimePoint(duration_cast<system_clock::duration>(c.since));
        EXPECT_EQ(TimeUtil::GetSecondTimeStamp(t), c.seconds) << c.since.count();
        EXPECT_EQ(TimeUtil::GetMilliTimeStamp(t), c.millis) << c.since.count();
    }
    auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // The two sides read the clock at different moments, and one truncates while the other rounds,
    // so they may differ by a second or so.
    EXPECT_NEAR(TimeUtil::GetSecondTimeStamp(), static_cast<double>(now), 2.0);
}

TEST(TimeUtil, SameDayComparesTheCalendarDate) {
    using namespace std::chrono;
    sys_days day = 2024y / March / 1;
    EXPECT_TRUE(TimeUtil::IsSameDay(day + 0s, day + 23h + 59min + 59s));
    EXPECT_FALSE(TimeUtil::IsSameDay(day + 23h + 59min + 59s, day + 24h));
    // Same month and day but another year, so comparing only those parts would wrongly match.
    EXPECT_FALSE(TimeUtil::IsSameDay(sys_days(2023y / March / 1) + 1h, day + 1h));
    local_days localDay = local_days(2024y / March / 1);
    EXPECT_TRUE(TimeUtil::IsSameDay(localDay + 1h, localDay + 20h));
}

}  // namespace
