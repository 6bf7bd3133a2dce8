/*
 * Checks how events reach their listeners: in the order they were added, and from a snapshot of
 * the list taken when a dispatch starts. Probes and named listeners write into one shared journal,
 * and the tests compare its entries to prove the order of calls. A listener is removed by building
 * an equal one, so what makes two of them equal is tested as well. The last test turns to
 * EventManager, a shared instance that has to be reset before and after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventBus.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Vec.h"

using namespace Core;

namespace {

// Two handlers here and two probes in the fixture let a test change the owner and the handler
// separately. An entry such as "p.A" names both.
struct Probe {
    std::string id;
    std::vector<std::string>* journal;
    void OnA(const std::any&) { journal->push_back(id + ".A"); }
    void OnB(const std::any&) { journal->push_back(id + ".B"); }
};

class EventBusTest : public ::testing::Test {
protected:
    // Both probes hold the address of this vector, so their calls land in one sequence.
    std::vector<std::string> journal;
    EventBus bus;
    Probe p{"p", &journal};
    Probe q{"q", &journal};
    // Drops the payload and goes by owner and name; the body plays no part in equality. Bodies
    // often capture a test's locals by reference, so they may run only while that test does.
    Listener Named(const void* owner, std::string name, std::function<void()> body) {
        return Listener::Of(owner, std::move(name), [body](const std::any&) { body(); });
    }
};

TEST_F(EventBusTest, DispatchOrRemoveOnAnUnknownTypeDoesNothingAndCreatesNoList) {
    bus.Dispatch(EventType::SuperKill, {});
    bus.RemoveListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    bus.Dispatch(static_cast<EventType>(99), {});
    // Neither dispatching nor removing may insert an empty list as a side effect of looking one
    // up.
    EXPECT_EQ(bus.listCount(), 0u);
    bus.AddListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    bus.RemoveListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    EXPECT_EQ(bus.listCount(), 1u) << "an emptied list stays";
}

TEST_F(EventBusTest, ListenersRunInAddOrderAndOneRemoveTakesEveryEqualRegistration) {
    bus.AddListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    bus.AddListener(EventType::SuperKill, Listener::Of(&q, &Probe::OnA));
    bus.AddListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnB));
    // Added a second time on purpose: equal registrations are not merged, so p.A runs twice in one
    // dispatch.
    bus.AddListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    bus.Dispatch(EventType::SuperKill, {});
    EXPECT_EQ(journal, (std::vector<std::string>{"p.A", "q.A", "p.B", "p.A"}));

    // Built afresh from the same (owner, handler): equal, so both registrations go, while
    // the same handler of another owner and another handler of the same owner stay.
    journal.clear();
    bus.RemoveListener(EventType::SuperKill, Listener::Of(&p, &Probe::OnA));
    bus.Dispatch(EventType::SuperKill, {});
    EXPECT_EQ(journal, (std::vector<std::string>{"q.A", "p.B"}));
    EXPECT_EQ(bus.ListenerCount(EventType::SuperKill), 2u);
}

TEST_F(EventBusTest, ListenerIdentityCoversOwnerHandlerAndName) {
    // Static, so the lambda can use it without a capture; a lambda that captures would not convert
    // to the function pointer below.
    static int calls = 0;
    void (*free)(const std::any&) = [](const std::any&) { ++calls; };
    EXPECT_EQ(Listener::Of(free), Listener::Of(free));
    // Equal in spite of different bodies, which is what lets a named listener be removed with a
    // freshly built one.
    EXPECT_EQ(Listener::Of(&p, "hp", [](const std::any&) {}),
              Listener::Of(&p, "hp", [](const std::any&) { ++calls; }));
    // A null body will do here, since these listeners are compared and not dispatched.
    EXPECT_FALSE(Listener::Of(&p, "hp", nullptr) == Listener::Of(&q, "hp", nullptr));
    EXPECT_FALSE(Listener::Of(&p, "hp", nullptr) == Listener::Of(&p, "tip", nullptr));
    EXPECT_FALSE(Listener::Of(&p, &Probe::OnA) == Listener::Of(&p, &Probe::OnB));
    // A name that matches a method's name does not make a named listener equal to the one built
    // from that method.
    EXPECT_FALSE(Listener::Of(&p, &Probe::OnA) == Listener::Of(&p, "OnA", nullptr));
}

TEST_F(EventBusTest, ChangesDuringADispatchCountFromTheNextDispatchOfThatType) {
    bool changed = false;
    Listener late = Named(&q, "late", [&] { journal.push_back("late"); });
    Listener added = Named(&q, "added", [&] { journal.push_back("added"); });
    bus.AddListener(EventType::EnemyBeKilled, Named(&p, "first", [&] {
                        journal.push_back("first");
                        // Makes the change happen once; the second dispatch would otherwise add
                        // "added" again.
                        if (changed) return;
                        changed = true;
                        bus.RemoveListener(EventType::EnemyBeKilled, late);
                        bus.AddListener(EventType::EnemyBeKilled, added);
                    }));
    bus.AddListener(EventType::EnemyBeKilled, late);

    // The snapshot holds first and late, so late still runs after its removal while added waits.
    // The list itself now holds first and added, which the second dispatch shows.
    bus.Dispatch(EventType::EnemyBeKilled, {});
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "late"}));
    journal.clear();
    bus.Dispatch(EventType::EnemyBeKilled, {});
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventBusTest, NestedDispatchRunsToTheEndBeforeTheOuterOneGoesOn) {
    // Lets the listener re-enter its own type once: it is 0 on the first call and 1 on the nested
    // one, which ends the recursion.
    int depth = 0;
    bus.AddListener(EventType::PlayerBeAttack, Named(&p, "outer1", [&] {
                        journal.push_back("outer1");
                        bus.Dispatch(EventType::SetPlayerHp, {});
                        // Same type again, from inside itself: a new snapshot, run in full.
                        if (depth++ == 0) bus.Dispatch(EventType::PlayerBeAttack, {});
                    }));
    bus.AddListener(EventType::PlayerBeAttack,
                    Named(&p, "outer2", [&] { journal.push_back("outer2"); }));
    bus.AddListener(EventType::SetPlayerHp,
                    Named(&q, "inner", [&] { journal.push_back("inner"); }));
    bus.Dispatch(EventType::PlayerBeAttack, {});
    // The outer pass runs outer1 and inner, then the nested pass runs outer1, inner and outer2 to
    // its end. The last outer2 belongs to the outer pass as it resumes.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"outer1", "inner", "outer1", "inner", "outer2", "outer2"}));
}

TEST_F(EventBusTest, PayloadRecordsArriveAsRaised) {
    nk::Engine engine;
    nk::GameObject* guard = engine.scene().CreateObject("Guard");
    using Tip = GameEvent<bool, nk::Ref<nk::GameObject>>;
    using Shake = Event<float, float, nk::Vec3, int>;
    bus.AddListener(EventType::SetEnemyTip, Listener::Of(&p, "tip", [&](const std::any& a) {
                        // The record sits in the any by value. The cast has to name exactly the
                        // type that was raised, or std::any_cast throws.
                        const Tip& tip = std::any_cast<const Tip&>(a);
                        EXPECT_FALSE(tip.Value1);
                        EXPECT_EQ(tip.Value2.get(), guard);
                    }));
    bus.AddListener(EventType::CameraShake, Listener::Of(&p, "shake", [](const std::any& a) {
                        // Copies the pointer, not the record, so the write below reaches the
                        // raiser, who finds 7 where it had put 10.
                        auto shake = std::any_cast<std::shared_ptr<Shake>>(a);
                        EXPECT_FLOAT_EQ(shake->Value2, 0.4f);
                        shake->Value4 = 7;  // a reference record: the raiser sees this
                    }));
    bus.Dispatch(EventType::SetEnemyTip, Tip(false, guard));
    auto shake = std::make_shared<Shake>(0.2f, 0.4f, nk::Vec3{0, 0, 1}, 10);
    bus.Dispatch(EventType::CameraShake, shake);
    EXPECT_EQ(shake->Value4, 7);
}

TEST(EventManager, TraceWritesEveryDispatchedNameOnlyWhileOn) {
    // The instance is shared across the process, so listeners or a trace setting from elsewhere
    // are cleared first.
    EventManager::ResetForTests();
    EventManager& events = EventManager::Instance();
    int heard = 0;
    // The address of the counter serves as the owner, which need not be a probe or a game object.
    events.AddListener(EventType::GameInited,
                       Listener::Of(&heard, "count", [&](const std::any&) { ++heard; }));
    nk::LogCapture log;
    events.Dispatch(EventType::GameInited);
    EXPECT_TRUE(log.Lines().empty());
    events.SetTrace(true);
    events.Dispatch(EventType::GameInited);
    // Has no listener here and is traced all the same, because the trace follows dispatches and
    // not deliveries.
    events.Dispatch(EventType::ConnectFail);
    events.Dispatch(static_cast<EventType>(42));
    events.SetTrace(false);
    events.Dispatch(EventType::CameraBlood);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "event GameInited");
    EXPECT_EQ(log.Lines()[0].severity, nk::LogSeverity::Info);
    EXPECT_EQ(log.Lines()[1].text, "event ConnectFail");
    EXPECT_EQ(log.Lines()[2].text, "event Unknown(42)");
    // GameInited was dispatched twice, once with the trace off and once with it on; the trace does
    // not affect delivery.
    EXPECT_EQ(heard, 2);
    EXPECT_STREQ(EventTypeName(EventType::SetEnemyTip), "SetEnemyTip");
    EXPECT_STREQ(EventTypeName(EventType::CameraBlood), "CameraBlood");
    // The listener refers to the local counter, so it has to be gone before this test returns.
    EventManager::ResetForTests();
}

}  // namespace
