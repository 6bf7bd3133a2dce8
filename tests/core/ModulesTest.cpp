#include <gtest/gtest.h>

#include <algorithm>

#include "TestModules.h"
#include "core/ModuleUtil.h"
#include "core/Modules.h"

using namespace Core;
using coretest::Journal;
using coretest::RecordingModule;

namespace {

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override { coretest::ResetModuleState(); }
    void TearDown() override { coretest::ResetModuleState(); }

    static const RecordingModule* Under(ModuleKey key) {
        return Modules::Instance()
            .CallModuleValueEvent<const RecordingModule*>(key, ModuleEvent::SetSaveData, {})
            .value_or(nullptr);
    }
    static std::vector<std::string> Entries(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : Journal())
            if (e.starts_with(prefix)) out.push_back(e);
        return out;
    }
};

TEST_F(ModulesTest, SlotsHoldTheKeyedModulesAndInitRunsInSlotOrderThenDiscoveryOrder) {
    ModuleCatalog::Instance().Add<coretest::ExtraModule<ModuleKey::MainUISet, 1>>("Extra1");
    coretest::RegisterStandInModules();
    Modules& modules = Modules::Instance();
    modules.Init();

    // Without this check two null pointers would compare equal on the next line.
    ASSERT_NE(modules.UserModule, nullptr);
    EXPECT_EQ(Under(ModuleKey::User), modules.UserModule);
    EXPECT_EQ(Under(ModuleKey::Login), modules.LoginModule);
    EXPECT_EQ(Under(ModuleKey::Level), modules.LevelModule);
    EXPECT_EQ(Under(ModuleKey::Player), modules.RoleModule);
    EXPECT_EQ(Entries("init "), (std::vector<std::string>{"init Login", "init User", "init Level",
                                                          "init Role", "init Extra1"}));

    Journal().clear();
    modules.Save();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"save Login", "save User", "save Level",
                                                   "save Role", "save Extra1"}));
    Journal().clear();
    modules.Init();
    EXPECT_TRUE(Journal().empty()) << "the set of modules is fixed after the first Init";
    EXPECT_THROW(modules.CallModuleValueEvent<int>(ModuleKey::User, ModuleEvent::SetSaveData, {}),
                 std::bad_any_cast);
}

TEST_F(ModulesTest, DiscoverySkipsBridgesAndKeepsTheFirstClassForAKey) {
    ModuleCatalog& catalog = ModuleCatalog::Instance();
    // Extra1 comes first for Level, so it would win the key from Extra2 if its bridge name did not
    // exclude it.
    catalog.Add<coretest::ExtraModule<ModuleKey::Level, 1>>("ModuleBridge");
    catalog.Add<coretest::ExtraModule<ModuleKey::Level, 2>>("LevelExtra");
    catalog.Add<coretest::ExtraModule<ModuleKey::Level, 3>>("LevelExtraToo");
    catalog.Add<Core::UserModule>("UserModule");
    Modules::Instance().Init();

    ASSERT_NE(Under(ModuleKey::Level), nullptr);
    EXPECT_EQ(Under(ModuleKey::Level)->name(), "Extra2");
    EXPECT_EQ(Under(ModuleKey::User), Modules::Instance().UserModule)
        << "a slotted class found again by discovery leaves the slot instance registered";
    // The key is served by Extra2, but the slot stays null because its own class is not in the
    // catalogue.
    EXPECT_EQ(Modules::Instance().LevelModule, nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "new Extra1"), 0);
    EXPECT_EQ(Entries("init "), (std::vector<std::string>{"init User", "init Extra2"}));
}

TEST_F(ModulesTest, AnEmptyRegistrySavesNothingAndDropsRequests) {
    Modules& modules = Modules::Instance();
    coretest::RegisterStandInModules();
    // Construction is journalled too, so an empty journal also shows that registering a class
    // creates no instance.
    modules.Save();
    modules.CallModuleEvent(ModuleKey::User, ModuleEvent::SetSaveData, {});
    EXPECT_TRUE(Journal().empty()) << "before Init nothing exists to save";

    modules.Init();
    Journal().clear();
    // The only keyed request the game sends: nobody has the key, so nothing happens.
    ModuleUtil::CallModuleEvent(this, ModuleKey::MainUISet, ModuleEvent::SetSaveData, {});
    EXPECT_FALSE(ModuleUtil::CallModuleValueEvent<int>(this, ModuleKey::MainUISet,
                                                       ModuleEvent::SetSaveData, {}));
    EXPECT_TRUE(Journal().empty());
    ModuleUtil::CallModuleEvent(this, ModuleKey::Player, ModuleEvent::SetSaveData, {"x"});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"event Role"}));

    coretest::ResetModuleState();
    Modules::Instance().Init();
    Modules::Instance().Save();
    EXPECT_TRUE(Journal().empty()) << "no module classes at all is a valid set";
}

TEST_F(ModulesTest, AddModuleReplacesUnderTheKeyKeepingItsPlaceAndTheOldInstance) {
    coretest::RegisterStandInModules();
    Modules& modules = Modules::Instance();
    modules.Init();
    // Extra9 takes over User's second place in the save order, and the replaced instance gets no
    // further Save.
    modules.AddModule(std::make_unique<coretest::ExtraModule<ModuleKey::User, 9>>());
    Journal().clear();
    modules.Save();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"save Login", "save Extra9", "save Level", "save Role"}));
    EXPECT_EQ(static_cast<RecordingModule*>(modules.UserModule)->name(), "User")
        << "the slot still points at a live module";
}

}  // namespace
