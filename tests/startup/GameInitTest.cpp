#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetsComponents.h"
#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "core/CoreComponents.h"
#include "core/DontDestory.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "core/TestModules.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/templates/TemplateLibrary.h"
#include "startup/GameInit.h"
#include "startup/StartupComponents.h"
#include "ui/localisation/LanUtil.h"

using namespace Core;
using coretest::Journal;

namespace {

class GameInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        coretest::RegisterStandInModules();
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        coretest::ResetModuleState();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
        Schedules::ResetForTests();
        ResManager::ResetForTests();
        DataManager::ResetForTests();
        GameInit::ResetForTests();
        LanUtil::ResetForTests();
    }

    // A GameInit whose fields are set before its creation hooks run, as scene data does.
    GameInit* Create(LanguageType language) {
        nk::GameObject* o = engine.scene().CreateObjectForBuild("GameRoot", nullptr);
        o->AddComponent<ResManager>();
        o->AddComponent<Schedules>();
        GameInit* init = o->AddComponent<GameInit>();
        init->Language = language;
        // The creation hooks run here, so every field must be set above this line. With None on a
        // device set to fr-FR, the GameInit returned already has EN, before any frame has run.
        engine.scene().FinishBuild(*o);
        return init;
    }

    // A member, so it outlives TearDown: the statics are reset while the scene's components still
    // exist.
    nk::Engine engine;
};

TEST_F(GameInitTest, ConfigLoadedComesBeforeAnyModuleAndGameInitedAfterEveryInit) {
    // An optional without a value means the event was not heard, which an empty journal alone
    // could not tell from one heard before any module ran.
    std::optional<std::vector<std::string>> atConfig, atInited;
    bool slotsEmptyAtConfig = false, tablesAndSettingsAtConfig = false;
    EventManager& events = EventManager::Instance();
    events.AddListener(EventType::ConfigLoaded, Listener::Of(this, "config", [&](const std::any&) {
                           // The journal goes on growing, so each listener copies it at the moment
                           // of its event.
                           atConfig = Journal();
                           slotsEmptyAtConfig =
                               !Modules::Instance().UserModule && !Modules::Instance().LoginModule;
                           tablesAndSettingsAtConfig =
                               DataManager::Instance().IsLoaded() && DataManager::Setting;
                       }));
    events.AddListener(EventType::GameInited, Listener::Of(this, "inited", [&](const std::any&) {
                           atInited = Journal();
                       }));

    nk::GameObject* root = engine.scene().CreateObject("GameRoot");
    root->AddComponent<DontDestory>();
    root->AddComponent<ResManager>();
    root->AddComponent<Schedules>();
    root->AddComponent<GameInit>();
    EXPECT_FALSE(atConfig) << "tables arrive on a later frame";
    EXPECT_FALSE(engine.input().multiTouchEnabled());
    // Tables take some frames to load; the limit of ten ends the test when GameInited never comes.
    for (int i = 0; i < 10 && !atInited; ++i) engine.Frame(1.f / 60);

    // Must hold before the optionals are read below.
    ASSERT_TRUE(atConfig && atInited);
    EXPECT_TRUE(atConfig->empty());
    EXPECT_TRUE(slotsEmptyAtConfig);
    EXPECT_TRUE(tablesAndSettingsAtConfig);
    std::vector<std::string> inits;
    for (const std::string& e : *atInited)
        if (e.starts_with("init ")) inits.push_back(e);
    EXPECT_EQ(inits,
              (std::vector<std::string>{"init Login", "init User", "init Level", "init Role"}));
    EXPECT_TRUE(LogUtil::IsShowDebug() && LogUtil::IsShowError() && !LogUtil::IsShowAssert());

    // Later frames start nothing again.
    Journal().clear();
    for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(GameInitTest, PauseSavesOnceResumeSavesNothingQuitSaves) {
    Create(LanguageType::CN);
    // Role comes last in the order of initialisation, so its filled slot serves as the sign that
    // the modules are there.
    for (int i = 0; i < 10 && !Modules::Instance().RoleModule; ++i) engine.Frame(1.f / 60);
    ASSERT_NE(Modules::Instance().RoleModule, nullptr);
    // Drops the lines from start-up, so that only the saves are compared.
    Journal().clear();
    engine.SendPause(true);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"save Login", "save User", "save Level", "save Role"}));
    Journal().clear();
    engine.SendPause(false);
    EXPECT_TRUE(Journal().empty());
    engine.SendQuit();
    // One save for each of the four modules, although the pause saved them already.
    EXPECT_EQ(Journal().size(), 4u);
}

// A scene that brings another GameInit, before or after start-up finished, starts nothing
// again, and pause and quit still save each module once.
TEST_F(GameInitTest, StartUpRunsOncePerProcess) {
    int configLoaded = 0, gameInited = 0;
    EventManager& events = EventManager::Instance();
    events.AddListener(EventType::ConfigLoaded,
                       Listener::Of(this, "config", [&](const std::any&) { ++configLoaded; }));
    events.AddListener(EventType::GameInited,
                       Listener::Of(this, "inited", [&](const std::any&) { ++gameInited; }));
    Create(LanguageType::CN);
    // No frame has run yet, so this one appears while the first still waits for its tables. The
    // one with TW comes after GameInited, which covers both moments.
    Create(LanguageType::EN);
    for (int i = 0; i < 10 && !gameInited; ++i) engine.Frame(1.f / 60);
    ASSERT_EQ(gameInited, 1);
    Create(LanguageType::TW);
    Journal().clear();
    for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
    EXPECT_EQ(configLoaded, 1);
    EXPECT_EQ(gameInited, 1);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // journal.
    EXPECT_TRUE(Journal().empty()) << Journal().front();
    // Three GameInit components are alive by now, yet each module may be saved only once.
    engine.SendQuit();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"save Login", "save User", "save Level", "save Role"}));
}

TEST_F(GameInitTest, SceneDataFillsTheFieldsButHotFixIsForcedOn) {
    // The library finds component types by name, so they must be registered before the template is
    // instantiated.
    RegisterCoreComponents();
    RegisterStartupComponents();
    RegisterAssetsComponents();
    nk::TemplateLibrary library;
    ASSERT_TRUE(library.Add("Boot", R"({"name": "Boot", "components": [
        {"type": "DontDestory"}, {"type": "ResManager"}, {"type": "Schedules"},
        {"type": "GameInit", "fields": {"Language": "TW", "runType": "Release",
                                        "HotFix": false, "PreloadTemplates": ["A", "B"]}}]})"));
    nk::GameObject* boot = library.Instantiate("Boot");
    ASSERT_NE(boot, nullptr);
    GameInit* init = boot->GetComponent<GameInit>();
    ASSERT_NE(init, nullptr);
    // The template says false, so true here can only come from GameInit overriding its own field.
    // The other fields keep what the data gave them.
    EXPECT_TRUE(init->HotFix);
    EXPECT_EQ(init->Language, LanguageType::TW);
    EXPECT_EQ(init->runType, RunType::Release);
    EXPECT_EQ(init->PreloadTemplates, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Schedules::Instance, boot->GetComponent<Schedules>());
    EXPECT_TRUE(engine.scene().IsPersistent(*boot));
}

TEST_F(GameInitTest, LanguageNoneIsChosenFromTheDeviceAnyOtherValueStands) {
    struct Case {
        const char* device;
        LanguageType configured, expected;
    };
    // The first three rows leave the choice to the device. In the last two the configured value
    // wins: EN stays EN on a zh-CN device.
    for (const Case& c : std::vector<Case>{
             {"zh-TW", LanguageType::None, LanguageType::TW},
             {"fr-FR", LanguageType::None, LanguageType::EN},
             {"zh-CN", LanguageType::None, LanguageType::CN},
             {"zh-CN", LanguageType::EN, LanguageType::EN},
             {"en-US", LanguageType::CN, LanguageType::CN},
         }) {
        // The engine and the objects of earlier rows stay, so the once-per-process state is
        // cleared to let each row start up afresh.
        coretest::ResetModuleState();
        GameInit::ResetForTests();
        engine.Use<nk::Device>().SetSystemLanguageForTests(c.device);
        EXPECT_EQ(Create(c.configured)->Language, c.expected) << c.device;
        EXPECT_EQ(LanUtil::LanType(), c.expected) << "the choice is the current language";
    }
}

TEST(GameInitLanguage, DeviceTagsMapToSimplifiedTraditionalOrEnglish) {
    struct Case {
        const char* tag;
        LanguageType expected;
    };
    // A script outranks a region: zh-HK gives TW but zh-Hans-HK gives CN, and zh-Hant-CN gives TW.
    // Case does not matter and an underscore works like a hyphen. The language part must be
    // exactly zh, so zhx falls to EN, as do other languages and the empty tag.
    for (const Case& c : std::vector<Case>{
             {"zh", LanguageType::CN},
             {"zh-CN", LanguageType::CN},
             {"zh-Hans", LanguageType::CN},
             {"zh-SG", LanguageType::CN},
             {"zh_CN", LanguageType::CN},
             {"zh-Hans-HK", LanguageType::CN},
             {"zh-TW", LanguageType::TW},
             {"zh-HK", LanguageType::TW},
             {"zh-MO", LanguageType::TW},
             {"zh-Hant", LanguageType::TW},
             {"zh-Hant-CN", LanguageType::TW},
             {"ZH-tw", LanguageType::TW},
             {"en", LanguageType::EN},
             {"fr-FR", LanguageType::EN},
             {"zhx", LanguageType::EN},
             {"", LanguageType::EN},
         }) {
        EXPECT_EQ(GameInit::LanguageFromTag(c.tag), c.expected) << c.tag;
    }
}

TEST(DontDestory, KeepsItsWholeTreeThroughASceneLoad) {
    nk::Engine engine;
    nk::GameObject* kept = engine.scene().CreateObject("Kept");
    // The component goes on the parent only, so the child survives just because the whole tree is
    // kept. Refs are used since they show whether an object still exists.
    nk::Ref<nk::GameObject> child(engine.scene().CreateObject("Child", &kept->transform()));
    nk::Ref<nk::GameObject> dropped(engine.scene().CreateObject("Dropped"));
    kept->AddComponent<DontDestory>();
    engine.scene().UnloadNonPersistent();
    // One frame runs before the check, so a removal put off until the frame would show as well.
    engine.Frame(1.f / 60);
    EXPECT_TRUE(child);
    EXPECT_FALSE(dropped);
}

}  // namespace
