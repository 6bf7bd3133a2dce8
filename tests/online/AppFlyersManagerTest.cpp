/*
 * Runs the attribution manager in a live engine against a collector in the same process and checks
 * what reaches the collector's database. A test puts settings in place, spawns a manager into the
 * scene and pumps frames until the posts it expects can be read back. The manager, event and
 * settings state is process-wide, so it is reset on both sides of each test. Whether the device
 * acts as a phone must be set before a manager is spawned, because that decides whether it starts.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "CollectorServer.h"
#include "ReportStore.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "online/AppFlyersManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/sdk/AttributionClient.h"

using namespace Core;
using namespace std::chrono_literals;

namespace {

// The report collector in this process, as the endpoint; reads back the bodies it stored.
class Collector {
public:
    // Port 0 has the system pick a free port, so test processes running side by side do not
    // collide; Start returns the port that Endpoint needs.
    Collector() : server_(store_, {}) { port_ = server_.Start(0); }
    ~Collector() { server_.Stop(); }
    std::string Endpoint() const {
        // Only the port is filled in here; {0} stays in the address as a placeholder.
        return "http://127.0.0.1:" + std::to_string(port_) + "/attribution/{0}";
    }
    // Reads the table in id order, so index 0 is the first post stored. A body that is not JSON
    // becomes a discarded value instead of throwing.
    std::vector<nlohmann::json> Bodies() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(store_.db(), "SELECT body FROM posts ORDER BY id", -1, &statement,
                           nullptr);
        std::vector<nlohmann::json> bodies;
        while (sqlite3_step(statement) == SQLITE_ROW)
            bodies.push_back(nlohmann::json::parse(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), nullptr, false));
        sqlite3_finalize(statement);
        return bodies;
    }

private:
    // Declared before the server that refers to it, so it is built first and destroyed last.
    collector::ReportStore store_{":memory:"};
    collector::CollectorServer server_;
    int port_ = -1;
};

class AppFlyersManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppFlyersManager::ResetForTests();
        EventManager::ResetForTests();
        DataManager::ResetForTests();
        LogUtil::Init(LogEnableType::Debug);
    }
    // Runs before the fixture's members are destroyed, so the engine and its scene still exist
    // during these resets.
    void TearDown() override {
        AppFlyersManager::ResetForTests();
        EventManager::ResetForTests();
        DataManager::ResetForTests();
        LogUtil::ResetForTests();
    }

    // The app id differs from the one a test passes as scene data, so a post shows which of the
    // two was used.
    void LoadSettings() {
        auto setting = std::make_shared<GameSetting>();
        setting->AfDevKey = "settingsDevKey0123456789";
        setting->AfAppId = "com.example.fromsettings";
        setting->AfEndpoint = collector.Endpoint();
        DataManager::Setting = setting;
    }

    // A manager as the scene makes it: fields from scene data before it becomes active.
    AppFlyersManager* Spawn(const std::string& name, const std::string& sceneAppId = "") {
        nk::GameObject* object = engine.scene().CreateObject(name);
        object->SetActive(false);
        auto* manager = object->AddComponent<AppFlyersManager>();
        // An empty id makes the manager fall back to AfAppId from the settings.
        manager->appID = sceneAppId;
        object->SetActive(true);
        return manager;
    }

    // Checks the condition before each frame, so nothing runs if it already holds, and gives up
    // with false after five seconds of real time. The sleep leaves the collector's threads time to
    // work.
    bool PumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.Frame(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The span must stay under the five seconds after which PumpUntil gives up.
    void PumpFor(std::chrono::milliseconds span) {
        auto end = std::chrono::steady_clock::now() + span;
        PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    // The test's own data folder, set before the engine is made and removed only after it
    // is gone: the attribution client writes its backlog there as it closes.
    class DataFolder {
    public:
        DataFolder()
            : saved_(nk::Files::DataFolder()),
              path_(std::filesystem::temp_directory_path() /
                    ("nk_appflyers_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
            // Clears what an earlier run with the same process id and test name may have left.
            std::filesystem::remove_all(path_);
            nk::Files::SetDataFolder(path_.string() + "/");
        }
        ~DataFolder() {
            nk::Files::SetDataFolder(saved_);
            std::filesystem::remove_all(path_);
        }

    private:
        std::string saved_;
        std::filesystem::path path_;
    };

    // Members are destroyed in reverse order, so the engine closes while the collector still
    // listens and the log still captures.
    DataFolder dataFolder;
    nk::LogCapture log;
    Collector collector;
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
};

TEST_F(AppFlyersManagerTest, StartsOnlyOnAPhoneAndLogsInWithTheAdvertisingId) {
    // The desktop round has to come first: the log is kept across rounds, so a line from the phone
    // round would make the desktop check fail.
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        device.ActAsPhone(phone);
        LoadSettings();
        AppFlyersManager* manager = Spawn(phone ? "PhoneManager" : "DesktopManager");
        PumpFor(150ms);
        // A desktop may have no client at all, which counts as not started.
        auto* sdk = engine.Find<nk::AttributionClient>();
        EXPECT_EQ(sdk && sdk->started(), phone);
        EXPECT_EQ(log.Contains("send gaid=none1"), phone);
        // Frees the instance slot; a manager spawned while another holds it starts nothing.
        engine.scene().DestroyImmediate(&manager->gameObject());
    }
    ASSERT_TRUE(PumpUntil([&] { return collector.Bodies().size() == 1; }));
    nlohmann::json login = collector.Bodies()[0];
    EXPECT_EQ(login["event_name"], "af_login");
    EXPECT_EQ(login["event_values"], (nlohmann::json{{"af_LoginId", "none1"}}));
    EXPECT_EQ(login["app_id"], "com.example.fromsettings") << "empty in the scene data";
    // The developer key must not show up in any log line.
    for (const nk::LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.text.find("settingsDevKey0123456789"), std::string::npos) << line.text;
}

TEST_F(AppFlyersManagerTest, APhoneWaitsForTheRunSettingsAndPrefersTheSceneData) {
    device.ActAsPhone(true);
    Spawn("AppFlyersManager", "com.example.fromscene");
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(engine.Use<nk::AttributionClient>().started()) << "no settings yet";
    LoadSettings();
    // The start happens inside Dispatch: the next check passes without a frame in between.
    EventManager::Instance().Dispatch(EventType::ConfigLoaded);
    EXPECT_TRUE(engine.Use<nk::AttributionClient>().started());
    ASSERT_TRUE(PumpUntil([&] { return collector.Bodies().size() == 1; }));
    EXPECT_EQ(collector.Bodies()[0]["app_id"], "com.example.fromscene");
    EventManager::Instance().Dispatch(EventType::ConfigLoaded);
    // Gives a second login time to arrive before the count is checked.
    PumpFor(100ms);
    EXPECT_EQ(collector.Bodies().size(), 1u) << "started once";
}

TEST_F(AppFlyersManagerTest, SendMessageSendsTheEventWithNoValuesOnceTheSdkRuns) {
    LoadSettings();
    AppFlyersManager* desktop = Spawn("AppFlyersManager");
    desktop->SendMessage("af_skip_click");
    // The event is dropped, not kept for a later start.
    EXPECT_TRUE(log.Contains("not started; event af_skip_click is dropped"));
    engine.scene().DestroyImmediate(&desktop->gameObject());

    device.ActAsPhone(true);
    AppFlyersManager* phone = Spawn("PhoneManager");
    phone->SendMessage("af_skip_click");
    ASSERT_TRUE(PumpUntil([&] { return collector.Bodies().size() == 2; }));
    // Index 0 is the af_login sent at start, so the skip event comes second.
    nlohmann::json skip = collector.Bodies()[1];
    EXPECT_EQ(skip["event_name"], "af_skip_click");
    EXPECT_EQ(skip["event_values"], nlohmann::json::object());
}

TEST_F(AppFlyersManagerTest, TheFirstManagerIsTheInstanceAndASecondOneStaysButStartsNothing) {
    device.ActAsPhone(true);
    LoadSettings();
    AppFlyersManager* first = Spawn("First");
    AppFlyersManager* second = Spawn("Second");
    PumpFor(150ms);
    EXPECT_EQ(AppFlyersManager::Instance, first);
    EXPECT_NE(engine.scene().Find("Second"), nullptr) << "a second manager is not removed";
    EXPECT_EQ(collector.Bodies().size(), 1u) << "one af_login a run";
    // A manager that is not the instance can still send, through the client the first one started.
    second->SendMessage("af_res_click");
    ASSERT_TRUE(PumpUntil([&] { return collector.Bodies().size() == 2; }));
    engine.scene().Destroy(&second->gameObject());
    // Destroy is followed by a frame so that the removal has taken effect before Instance is read.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(AppFlyersManager::Instance, first);
    engine.scene().Destroy(&first->gameObject());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(AppFlyersManager::Instance, nullptr);
}

}  // namespace
