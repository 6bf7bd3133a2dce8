// The run settings asset chosen by the run type, and what an unreadable one does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "config/TableFixture.h"

using Core::DataManager;
using Core::RunType;

namespace nktest {
namespace {

class GameSettingTest : public TableFixture {
protected:
    void AddSetting(const std::string& key, const std::string& gameId, int runType) {
        AddAsset(key, "settings",
                 R"({"ReportUrl":"http://127.0.0.1:9/{0}","ReportGameId":")" + gameId +
                     R"(","ABVersion":2,"AppVersion":"1.2.0","PkgVersion":"1.2.0.7",
                        "isSkipAd":true,"RunType":)" +
                     std::to_string(runType) + R"(,"AdSdkKey":"k-)" + gameId + R"("})");
    }
};

TEST_F(GameSettingTest, RunTypeNamesTheAsset) {
    AddSetting("DevelopSetting", "dev", 0);
    AddSetting("DebugSetting", "debug", 1);
    AddSetting("ReleaseSetting", "release", 2);
    Start();
    DataManager::Instance().LoadGameSetting(RunType::Release);
    EXPECT_EQ(DataManager::Setting, nullptr);
    Frames(2);
    ASSERT_NE(DataManager::Setting, nullptr);
    const Core::GameSetting& s = *DataManager::Setting;
    EXPECT_EQ(s.ReportGameId, "release");
    EXPECT_EQ(s.RunType, RunType::Release);
    EXPECT_EQ(s.ReportUrl, "http://127.0.0.1:9/{0}");
    EXPECT_EQ(s.ABVersion, 2);
    EXPECT_EQ(s.PkgVersion, "1.2.0.7");
    EXPECT_TRUE(s.isSkipAd);
    EXPECT_EQ(s.AdSdkKey, "k-release");
    EXPECT_EQ(s.PatchSignKey, "");  // missing members keep their empty value
}

// Start-up waits for the settings: whatever the file holds they must arrive, with the
// defaults for what could not be read and a line for each refusal that never shows a value.
TEST_F(GameSettingTest, UnreadableMembersKeepTheirDefaultsAndTheSettingsStillArrive) {
    struct Case {
        const char* text;
        std::vector<std::string> refusedMembers;
    };
    const Case cases[] = {
        {R"({"ReportGameId":"g","AdSdkKey":"SECRET-KEY-1","isSkipAd":"yes","ABVersion":1e12})",
         {"ABVersion", "isSkipAd"}},
        {R"({"ReportGameId":"g","AdSdkKey":"SECRET-KEY-1","RunType":7})", {"RunType"}},
        {R"(["AdSdkKey","SECRET-KEY-1"])", {"not a JSON object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> refused;
        Core::GameSetting s = Core::GameSetting::Parse(c.text, refused);
        ASSERT_EQ(refused.size(), c.refusedMembers.size());
        for (size_t i = 0; i < refused.size(); ++i) {
            EXPECT_NE(refused[i].find(c.refusedMembers[i]), std::string::npos) << refused[i];
            EXPECT_EQ(refused[i].find("SECRET"), std::string::npos);
        }
        EXPECT_FALSE(s.isSkipAd);
        EXPECT_EQ(s.ABVersion, 0);
        EXPECT_EQ(s.RunType, RunType::Debug);
    }
    AddAsset("DebugSetting", "settings", cases[0].text);
    Start();
    DataManager::Instance().LoadGameSetting(RunType::Debug);
    Frames(3);
    ASSERT_NE(DataManager::Setting, nullptr);
    EXPECT_EQ(DataManager::Setting->ReportGameId, "g");
    EXPECT_EQ(DataManager::Setting->AdSdkKey, "SECRET-KEY-1");
    EXPECT_FALSE(DataManager::Setting->isSkipAd);
    EXPECT_EQ(log_->Count("[ERROR]run settings DebugSetting: member 'isSkipAd'"), 1);
    EXPECT_EQ(log_->Count("[ERROR]run settings DebugSetting: member 'ABVersion'"), 1);
    EXPECT_EQ(log_->Count("SECRET"), 0);
}

// A release's keys come from the environment; the log names the variables, never a value.
TEST_F(GameSettingTest, EnvironmentReplacesKeysAndTheLogNeverShowsThem) {
    const std::string key = "ENV-AD-KEY-0123456789abcdef";
    ::setenv("NK_AD_SDK_KEY", key.c_str(), 1);
    ::setenv("NK_REPORT_URL", "", 1);  // empty: the asset's value stays
    ::setenv("NK_CONTENT_SERVER_URL", "http://127.0.0.1:18092/", 1);
    AddSetting("DebugSetting", "debug", 1);
    Start();
    DataManager::Instance().LoadGameSetting(RunType::Debug);
    Frames(2);
    ::unsetenv("NK_AD_SDK_KEY");
    ::unsetenv("NK_REPORT_URL");
    ::unsetenv("NK_CONTENT_SERVER_URL");
    ASSERT_NE(DataManager::Setting, nullptr);
    EXPECT_EQ(DataManager::Setting->AdSdkKey, key);
    EXPECT_EQ(DataManager::Setting->ReportUrl, "http://127.0.0.1:9/{0}");
    EXPECT_EQ(DataManager::Setting->ContentServerUrl, "http://127.0.0.1:18092/");
    EXPECT_EQ(log_->Count("NK_AD_SDK_KEY from the environment"), 1);
    EXPECT_EQ(log_->Count("NK_REPORT_URL"), 0);
    EXPECT_EQ(log_->Count("0123456789"), 0);

    EXPECT_EQ(Core::GameSetting::Masked(key), "ENV-\u2026(27)");
    EXPECT_EQ(Core::GameSetting::Masked("short"), "\u2026(5)");
    EXPECT_EQ(Core::GameSetting::Masked(""), "(none)");
}

// A settings asset that cannot be had at all still lets start-up go on: the defaults arrive,
// on a later frame, after the one line that says which asset failed and why.
struct MissingSettingCase {
    const char* label;
    bool listed;  // in the catalogue, its file gone
    const char* why;
};
void PrintTo(const MissingSettingCase& c, std::ostream* os) {
    *os << c.label;
}

class SettingsThatDoNotLoad : public GameSettingTest,
                              public ::testing::WithParamInterface<MissingSettingCase> {};

TEST_P(SettingsThatDoNotLoad, ArriveAsDefaults) {
    AddSetting("ReleaseSetting", "release", 2);
    if (GetParam().listed) AddSetting("DebugSetting", "debug", 1);
    Start();
    std::filesystem::remove(folder_ / "files/DebugSetting.json");
    DataManager::Instance().LoadGameSetting(RunType::Debug);
    EXPECT_EQ(DataManager::Setting, nullptr);
    Frames(1);
    ASSERT_NE(DataManager::Setting, nullptr);
    EXPECT_EQ(DataManager::Setting->ReportGameId, "");
    EXPECT_EQ(DataManager::Setting->RunType, RunType::Debug);
    EXPECT_EQ(Problems(), 1);
    EXPECT_EQ(log_->Count("'DebugSetting'"), 1);
    EXPECT_EQ(log_->Count(GetParam().why), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsThatDoNotLoad,
                         ::testing::Values(MissingSettingCase{"NotInTheCatalogue", false,
                                                              "no such key"},
                                           MissingSettingCase{"FileMissing", true, "cannot read"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace nktest
