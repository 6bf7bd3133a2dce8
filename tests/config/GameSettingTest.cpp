// The run settings asset chosen by the run type, and what an unreadable one does.

#include <gtest/gtest.h>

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

TEST_F(GameSettingTest, UnreadableSettingsNeverArriveAndKeepKeysOutOfTheLog) {
    const char* texts[] = {
        R"({"ReportGameId":"g","AdSdkKey":"SECRET-KEY-1","isSkipAd":"yes"})",
        R"({"ReportGameId":"g","AdSdkKey":"SECRET-KEY-1","RunType":7})",
        R"(["AdSdkKey","SECRET-KEY-1"])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(Core::GameSetting::Parse(text, why).has_value());
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find("SECRET"), std::string::npos);
    }
    AddAsset("DebugSetting", "settings", texts[0]);
    Start();
    DataManager::Instance().LoadGameSetting(RunType::Debug);
    Frames(3);
    EXPECT_EQ(DataManager::Setting, nullptr);
    EXPECT_GE(log_->Count("DebugSetting"), 1);
    EXPECT_EQ(log_->Count("isSkipAd"), 1);
    EXPECT_EQ(log_->Count("SECRET"), 0);
}

}  // namespace
}  // namespace nktest
