/*
 * Drives scene changes frame by frame and checks the events that listeners hear and the lines that
 * reach the log. The fixture registers two small scenes, puts Schedules and GameSceneManager on
 * the ResManager's object, starts the modules and records both scene events in order. A change
 * raises SceneLoadBefore at once and sets the LoginModule's wait to 1; a timed poll then logs the
 * falling wait, and SceneLoaded follows when the scene is ready. Tests start a change, run frames
 * until the second event, and then read the recorded events and poll lines.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "assets/ResManagerFixture.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/ModuleCatalog.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "platform/log/Log.h"
#include "sceneflow/GameSceneManager.h"
#include "sceneflow/LoginModule.h"
#include "sceneflow/SceneFlowModules.h"

using namespace Core;

namespace {

constexpr const char* kPoll = "---------test loading";

class SceneFlowTest : public test::ResManagerFixture {
protected:
    SceneFlowTest() {
        // Clears what an earlier test in the same process may have left in the statics, before
        // anything here fills them.
        Reset();
        LogUtil::Init(LogEnableType::Debug);
        content.Add("LoginScene", "scene", R"({"objects": [{"name": "LoginRoot"}]})");
        content.Add("GameScene", "scene", R"({"objects": [{"name": "LevelRoot"}]})");
        nk::GameObject* root = &MakeManager().gameObject();
        root->AddComponent<Schedules>();
        manager = root->AddComponent<GameSceneManager>();
        RegisterSceneFlowModules();
        Modules::Instance().Init();
        for (EventType type : {EventType::SceneLoadBefore, EventType::SceneLoaded})
            EventManager::Instance().AddListener(
                type, Listener::Of(this, EventTypeName(type), [this, type](const std::any& p) {
                    // The payload holds only the scene, so each listener captures by value the
                    // event type it was registered for.
                    events.emplace_back(type, std::any_cast<SceneType>(p));
                }));
    }
    // Runs before the members are destroyed, so the listeners that point at this object are
    // dropped while the event list still exists.
    ~SceneFlowTest() override { Reset(); }
    static void Reset() {
        Modules::ResetForTests();
        ModuleCatalog::ResetForTests();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
        Schedules::ResetForTests();
        GameSceneManager::ResetForTests();
    }

    // Frames until SceneLoaded arrives (or five seconds pass); the game time it took.
    float RunUntilLoaded() {
        // Measured on the game clock, so the limit of five seconds does not depend on how fast the
        // machine runs the frames.
        const float start = engine.clock().time();
        auto loaded = [this] {
            // Looks at the last event only. Clear the list or start a change first, or a
            // SceneLoaded from an earlier change ends the wait at once.
            return !events.empty() && events.back().first == EventType::SceneLoaded;
        };
        while (!loaded() && engine.clock().time() - start < 5) Frames(1);
        return engine.clock().time() - start;
    }
    std::vector<float> PolledValues() const {
        std::vector<float> values;
        // The number follows the prefix directly, so the rest of the line is parsed as the value.
        for (const auto& line : log.Lines())
            if (line.text.starts_with(kPoll))
                values.push_back(std::stof(line.text.substr(std::string(kPoll).size())));
        return values;
    }

    nk::LogCapture log;
    GameSceneManager* manager = nullptr;
    std::vector<std::pair<EventType, SceneType>> events;
};

TEST_F(SceneFlowTest, ChangeToLoginPollsTenTimesThenRaisesSceneLoadedWithLogin) {
    manager->ChangeToLogin();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::pair(EventType::SceneLoadBefore, SceneType::Login));
    EXPECT_EQ(Modules::Instance().LoginModule->loadTime(), 1.f);
    EXPECT_EQ((std::pair{manager->SceneName, manager->SceneType}),
              (std::pair{std::string("LoginScene"), SceneType::Login}));

    const float took = RunUntilLoaded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::pair(EventType::SceneLoaded, SceneType::Login));
    // The first poll comes almost at once and the other nine follow 0.1 s apart, so ten polls take
    // 0.9 s and not a full second.
    EXPECT_NEAR(took, 0.9f, 0.1f);
    std::vector<float> polled = PolledValues();
    ASSERT_EQ(polled.size(), 10u);
    EXPECT_NEAR(polled.front(), 0.9f, 1e-6f);
    // 0.1 has no exact float form, so ten steps down from 1 miss zero by a tiny amount, here on
    // the negative side.
    EXPECT_LT(polled.back(), 0.f) << "single-precision steps end just below zero";
    EXPECT_GT(polled.back(), -1e-6f);
    EXPECT_TRUE(log.Contains("--------------sceneLoaded"));
    EXPECT_NE(engine.scene().Find("LoginRoot"), nullptr);

    Frames(60);
    EXPECT_EQ(PolledValues().size(), 10u) << "the poll stops once the scene is ready";
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SceneFlowTest, ChangeToLevelRaisesBothEventsWithLevelAndAChangeDuringAChangeEnds) {
    manager->ChangeToLevel();
    RunUntilLoaded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::pair(EventType::SceneLoadBefore, SceneType::Level));
    EXPECT_EQ(events[1], std::pair(EventType::SceneLoaded, SceneType::Level));
    EXPECT_NE(engine.scene().Find("LevelRoot"), nullptr);

    // A second change while the first still polls: both polls end once ready.
    events.clear();
    manager->ChangeToLevel();
    Frames(20);
    manager->ChangeToLogin();
    EXPECT_EQ(Modules::Instance().LoginModule->loadTime(), 1.f) << "every change resets the wait";
    RunUntilLoaded();
    EXPECT_EQ(events.back(), std::pair(EventType::SceneLoaded, SceneType::Login));
    // Gives the poll of the overtaken change time to end before the lines are counted; after that
    // the count must stand still.
    Frames(30);
    const size_t polls = PolledValues().size();
    Frames(60);
    EXPECT_EQ(PolledValues().size(), polls) << "no poll is left running";
    EXPECT_EQ(Schedules::Instance->timerList().size(), 0u);
}

TEST_F(SceneFlowTest, TheLoginModuleFillsItsSlotAndASecondManagerRemovesItself) {
    LoginModule* login = Modules::Instance().LoginModule;
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(Modules::Instance()
                     .CallModuleValueEvent(ModuleKey::Login, ModuleEvent::SetSaveData, {})
                     .has_value());

    // A Ref turns false when its object is destroyed, where a plain pointer would dangle. The
    // whole second object goes, not just its component, and INST stays with the first manager.
    nk::Ref<nk::GameObject> second(engine.scene().CreateObject("SecondManager"));
    second->AddComponent<GameSceneManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameSceneManager::INST, manager);
    EXPECT_TRUE(engine.scene().IsPersistent(manager->gameObject()));
}

}  // namespace
