// The analytics reporter against a real report server: what each log holds, the failure
// queue and its file, the re-sends, and that a log reaches the server once across restarts.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "CollectorServer.h"
#include "ReportStore.h"
#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "online/Reporter.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/net/HttpWorker.h"
#include "progress/UserModule.h"

namespace fs = std::filesystem;
using Core::Reporter;

namespace {

// The body is an ordered_json because it keeps keys in the order they were sent; the plain json
// type would sort them and the key order checks would mean nothing.
struct Post {
    std::string path;
    nlohmann::ordered_json body;
};

// Returns the posts in the order the server stored them. Here a body that is not valid JSON
// throws, which fails the test.
std::vector<Post> Posts(const collector::ReportStore& store) {
    std::vector<Post> posts;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(store.db(), "SELECT path, body FROM posts ORDER BY id", -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        posts.push_back({reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                         nlohmann::ordered_json::parse(
                             reinterpret_cast<const char*>(sqlite3_column_text(query, 1)))});
    sqlite3_finalize(query);
    return posts;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Refuses connections: below the range ports are handed out from, so no server of a test
// running beside this one can be listening there.
constexpr int kClosedPort = 1;

// Leaves {0} in the address for Reporter::GetUrl to replace with the log's path.
std::string UrlOf(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/{0}";
}

// The engine can be stopped and started again within one test, while the profile, the settings and
// the data folder stay, which is how a restart of the game is played through.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  (std::string("nk_reporter_") + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        nk::Files::SetDataFolder(folder_.string());
        Core::LogUtil::Init(Core::LogEnableType::Debug);
        // Until a test names a real server, each post is refused and ends up as a failure.
        UseServer(kClosedPort);
        auto module = std::make_unique<Core::UserModule>();
        // AddModule takes over the unique_ptr, so the plain pointer is taken first.
        user_ = module.get();
        user_->CreateUser();  // before any reporter: not reported
        Core::Modules::Instance().AddModule(std::move(module));
        Core::Modules::Instance().UserModule = user_;
    }
    // The engine goes first, while the modules and settings its components use still exist; the
    // folder goes last, after anything that could still write to it.
    void TearDown() override {
        Stop();
        Core::Modules::ResetForTests();
        Core::DataManager::ResetForTests();
        Core::LogUtil::ResetForTests();
        fs::remove_all(folder_);
    }

    // Replaces the settings as a whole and may be called while a reporter runs. Queued logs hold
    // only their path, not the server, so the next tick sends them to the new address.
    void UseServer(int port, std::string gameId = "g1") {
        auto setting = std::make_shared<Core::GameSetting>();
        setting->ReportUrl = UrlOf(port);
        setting->ReportGameId = std::move(gameId);
        setting->AppVersion = "1.2";
        setting->PkgVersion = "1.2.3";
        Core::DataManager::Setting = setting;
    }

    // A start of the game: the managers, then the reporter, then start-up's end. The device
    // is online whatever the machine running the test is.
    Reporter& Start(int tickDequeueCount = 5,
                    nk::NetworkReachability network = nk::NetworkReachability::ViaLocalNetwork) {
        // After an earlier Start, Stop must come first: the new engine is built before the
        // assignment destroys the old one, and the two would overlap.
        engine_ = std::make_unique<nk::Engine>();
        engine_->Use<nk::Device>().SetReachabilityForTests(network);
        nk::GameObject* root = engine_->scene().CreateObject("GameRoot");
        root->AddComponent<Core::ResManager>();
        root->AddComponent<Core::Schedules>();
        nk::GameObject* object = engine_->scene().CreateObject("Reporter");
        Reporter* reporter = object->AddComponent<Reporter>();
        // How many queued logs one tick may send again.
        reporter->tickDequeueCount = tickDequeueCount;
        // After this the failure file has been read: tests look at the queue as soon as Start
        // returns.
        Core::EventManager::Instance().Dispatch(Core::EventType::GameInited);
        return *reporter;
    }
    // Stands for the player closing the game, when the reporter writes its failure file. It needs
    // a live engine, so it comes before Stop.
    void Quit() { engine_->SendQuit(); }
    // Destroys the engine before resetting the singletons its components may use. Modules and
    // settings are left alone so that the next Start finds the same player.
    void Stop() {
        engine_.reset();
        Core::EventManager::ResetForTests();
        Core::Schedules::ResetForTests();
        Core::ResManager::ResetForTests();
        Reporter::ResetForTests();
    }

    // Frames that move no game time until `done`, or `limit` of real time.
    template <class F>
    bool Pump(F done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            // With a step of zero the game clock stands still, so waiting here never brings a
            // queue tick due.
            engine_->Frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the very last frame still counts.
        return done();
    }
    // Time for answers still on their way (a stray re-send) to arrive.
    void Settle() {
        // The condition is never true, so this always waits the full 200 ms.
        Pump([] { return false; }, std::chrono::milliseconds(200));
    }
    // Game time up to just past the next queue tick.
    void NextTick() {
        // Finds the first multiple of kTickSeconds after now. Were the tick 10 s and the clock at
        // 23, that would be (2 + 1) * 10 = 30, and frames would run to just past 30.05. A clock
        // standing exactly on a tick moves on to the following one.
        float now = engine_->clock().time();
        float next = (std::floor(now / Reporter::kTickSeconds) + 1) * Reporter::kTickSeconds;
        while (engine_->clock().time() < next + 0.05f) engine_->Frame(0.25f);
    }
    // Sends `count` funnel logs to the refusing server and waits until they are queued.
    void FailFunnelLogs(Reporter& reporter, int count, size_t expectQueued) {
        // The steps run from 0 to count - 1, so a test can tell from the queue which logs were
        // kept and in what order.
        for (int i = 0; i < count; ++i) Reporter::SendFunnelLog(i);
        ASSERT_TRUE(Pump([&] { return reporter.failMsgQueue().size() == expectQueued; }))
            << reporter.failMsgQueue().size();
        // A full queue stops growing before the last answers are in, so the result lines are
        // counted too. The count covers the whole captured log; a test that calls this again must
        // clear the log first.
        ASSERT_TRUE(Pump([&] { return log_.Count(" report result = ") == count; }));
    }
    // A missing file gives a null value, whose size is 0. It is not equal to an empty array, so
    // comparing with array() also proves that the file was written.
    nlohmann::ordered_json FailFile() const {
        auto text = nk::Files::ReadText((folder_ / "GameData/fail.typ").string());
        return text ? nlohmann::ordered_json::parse(*text) : nlohmann::ordered_json();
    }
    void WriteFailFile(const nlohmann::ordered_json& list) const {
        nk::Files::WriteTextAtomic((folder_ / "GameData/fail.typ").string(), list.dump());
    }
    // Lists the steps from the front of the queue, which is sent next, to the back.
    std::vector<int> QueuedSteps(const Reporter& reporter) const {
        std::vector<int> steps;
        for (const auto& message : reporter.failMsgQueue())
            steps.push_back(message->jsonObj["game_step_id"].get<int>());
        return steps;
    }

    fs::path folder_;
    nk::LogCapture log_;
    // Null before Start and after Stop. Resetting it again does nothing, so TearDown can call Stop
    // whatever the test did.
    std::unique_ptr<nk::Engine> engine_;
    Core::UserModule* user_ = nullptr;
};

}  // namespace

TEST_F(ReporterTest, FailuresBeyondCacheCountAreDroppedAndTheFileListsTheRestOldestFirst) {
    Reporter& reporter = Start();
    // The queue holds 100 logs and keeps the earlier ones: steps 0 to 99 stay, while 100 to 149
    // fail with no room left and are dropped.
    FailFunnelLogs(reporter, 150, 100);
    EXPECT_FALSE(fs::exists(folder_ / "GameData/fail.typ")) << "written at the save, not before";
    Reporter::Save();
    nlohmann::ordered_json file = FailFile();
    ASSERT_TRUE(file.is_array());
    ASSERT_EQ(file.size(), 100u);
    const auto& first = file[0];
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"jsonObj", "extendUrl"}));
    EXPECT_EQ(first["extendUrl"], "api/s02/funnellogs");
    EXPECT_EQ(Keys(first["jsonObj"]),
              (std::vector<std::string>{"game_id", "uid", "game_step_id", "created_at"}));
    EXPECT_EQ(first["jsonObj"]["game_id"], "g1");
    EXPECT_EQ(first["jsonObj"]["uid"], user_->GetUser()->Uid);
    EXPECT_EQ(first["jsonObj"]["game_step_id"], 0);
    EXPECT_EQ(file[99]["jsonObj"]["game_step_id"], 99);
}

TEST_F(ReporterTest, TwelveQueuedLogsGoFiveFiveAndTwoTicksAndEachArrivesOnce) {
    collector::ReportStore store(":memory:");
    // The pair is the status to answer with and the delay before answering, in milliseconds.
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    Reporter& reporter = Start();
    FailFunnelLogs(reporter, 12, 12);

    UseServer(port);
    // The totals after each tick: 5, then 10, then 12, leaving 7, 2 and 0 logs in the queue.
    for (int64_t expected : {5, 10, 12}) {
        NextTick();
        ASSERT_TRUE(Pump([&] { return store.count() == expected; })) << store.count();
        EXPECT_EQ(reporter.failMsgQueue().size(), size_t(12 - expected));
    }
    // One more tick and a wait, so that a log sent twice would show up in the count.
    NextTick();
    Settle();
    std::vector<Post> posts = Posts(store);
    ASSERT_EQ(posts.size(), 12u);
    // Twelve posts with twelve different steps mean that none was lost and replaced by a repeat of
    // another.
    std::set<int> steps;
    for (const Post& post : posts) {
        EXPECT_EQ(post.path, "/api/s02/funnellogs");
        steps.insert(post.body["game_step_id"].get<int>());
    }
    EXPECT_EQ(steps.size(), 12u);
}

TEST_F(ReporterTest, ARejectedReSendGoesToTheBackADeliveredOneIsGoneForGood) {
    collector::ReportStore store(":memory:");
    // Both servers write to one store, and a rejected post is stored as well, so the count is of
    // attempts, not of deliveries.
    collector::CollectorServer rejecting(store, {500, 0});
    collector::CollectorServer accepting(store, {200, 0});
    int rejectingPort = rejecting.Start(0), acceptingPort = accepting.Start(0);
    ASSERT_GT(rejectingPort, 0);
    ASSERT_GT(acceptingPort, 0);
    // One log a tick makes each move in the queue visible on its own.
    Reporter& reporter = Start(1);
    FailFunnelLogs(reporter, 3, 3);

    UseServer(rejectingPort);
    NextTick();
    // The queue also holds three before the tick, so the count must show that the post went out.
    // Step 0 leaves the front, is answered with 500 and joins the back: 0, 1, 2 becomes 1, 2, 0.
    ASSERT_TRUE(Pump([&] { return store.count() == 1 && reporter.failMsgQueue().size() == 3; }));
    EXPECT_EQ(QueuedSteps(reporter), (std::vector<int>{1, 2, 0}));

    UseServer(acceptingPort);
    NextTick();
    ASSERT_TRUE(Pump([&] { return reporter.failMsgQueue().size() == 2; }));
    // Step 1 was at the front this time and was accepted, so it does not come back.
    EXPECT_EQ(QueuedSteps(reporter), (std::vector<int>{2, 0}));
    // Out of the file too once its answer is in.
    EXPECT_TRUE(Pump([&] {
        // Saved anew on each pass, because a log whose answer has not been handled yet is still
        // written to the file.
        Reporter::Save();
        return FailFile().size() == 2;
    }));
    // One rejected attempt and one accepted.
    EXPECT_EQ(store.count(), 2);
}

TEST_F(ReporterTest, ReSentLogsAreNotSentAgainAfterARestartAndAPostOutAtQuitIsKept) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);

    // The first run has no server to reach, so its three logs can only survive in the file written
    // at quit.
    FailFunnelLogs(Start(), 3, 3);
    Quit();
    Stop();
    EXPECT_EQ(FailFile().size(), 3u);

    // Two more starts with the server up: the first delivers the three, the second has
    // nothing left to send, quitting right after the tick, before the file's next save.
    UseServer(port);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Reporter& reporter = Start();
        // The first of these runs reads the three logs back from the file; the second finds an
        // empty list.
        EXPECT_EQ(reporter.failMsgQueue().size(), run == 0 ? 3u : 0u);
        NextTick();
        ASSERT_TRUE(Pump(
            [&] { return store.count() == 3 && engine_->Use<nk::HttpWorker>().inFlight() == 0; }));
        engine_->Frame(0);  // the re-sends' routines see their answers
        Quit();
        Stop();
        EXPECT_EQ(store.count(), 3);
        EXPECT_EQ(FailFile(), nlohmann::ordered_json::array());
    }

    // A server that keeps the post unanswered: at quit the log is out, neither delivered
    // nor failed, and goes into the file for the next start.
    collector::ReportStore slowStore(":memory:");
    // Ten seconds is far longer than the frames below take, so the answer cannot arrive before the
    // quit.
    collector::CollectorServer slow(slowStore, {200, 10000});
    int slowPort = slow.Start(0);
    ASSERT_GT(slowPort, 0);
    UseServer(slowPort);
    Start();
    Reporter::SendFunnelLog(42);
    // Lets the post leave while its answer is still outstanding.
    for (int i = 0; i < 20; ++i) engine_->Frame(1.0f / 60);
    Quit();
    Stop();
    slow.Stop();
    nlohmann::ordered_json file = FailFile();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0]["jsonObj"]["game_step_id"], 42);
}

TEST_F(ReporterTest, OfflineTheTickSendsNothingAndTheLogsWaitForTheNetwork) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    Reporter& reporter = Start(5, nk::NetworkReachability::NotReachable);
    // Being offline does not keep a new log from failing into the queue; what it holds back is the
    // re-send at the tick.
    FailFunnelLogs(reporter, 3, 3);
    UseServer(port);
    NextTick();
    // A second tick shows that waiting offline does not use up or drop logs.
    NextTick();
    Settle();
    EXPECT_EQ(store.count(), 0) << "a loopback server is no network either";
    EXPECT_EQ(reporter.failMsgQueue().size(), 3u);

    engine_->Use<nk::Device>().SetReachabilityForTests(nk::NetworkReachability::ViaLocalNetwork);
    NextTick();
    // Three logs fit in one tick of five, so a single tick empties the queue.
    ASSERT_TRUE(Pump([&] { return store.count() == 3 && reporter.failMsgQueue().empty(); }));
}

// At quit the posts still out go into the file after the queue, as far as CacheCount goes.
TEST_F(ReporterTest, AtQuitThePostsStillOutAreKeptNeverPastCacheCount) {
    collector::ReportStore slowStore(":memory:");
    collector::CollectorServer slow(slowStore, {200, 10000});
    int slowPort = slow.Start(0);
    ASSERT_GT(slowPort, 0);
    struct Case {
        // Queued logs carry steps from 0 and posts still out carry steps from 100, so the kept
        // list shows where each entry came from.
        int queued, postsOut;
        std::vector<int> kept;
    };
    // With room for five, three queued logs leave two places: of the posts 100 to 103 only 100 and
    // 101 are kept. Five queued logs leave no place, so neither post is.
    const Case cases[] = {
        {0, 3, {100, 101, 102}},
        {3, 4, {0, 1, 2, 100, 101}},
        {5, 2, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.queued) + " queued, " + std::to_string(c.postsOut) + " out");
        // Otherwise Start would load the logs that the previous case left in the file.
        fs::remove_all(folder_ / "GameData");
        // FailFunnelLogs counts result lines over the whole log, so those of the previous case
        // must go.
        log_.Clear();
        UseServer(kClosedPort);
        Reporter& reporter = Start();
        reporter.CacheCount = 5;
        FailFunnelLogs(reporter, c.queued, size_t(c.queued));
        // Switched only after the queue is filled: the earlier posts had to be refused, these have
        // to hang.
        UseServer(slowPort);
        for (int i = 0; i < c.postsOut; ++i) Reporter::SendFunnelLog(100 + i);
        for (int i = 0; i < 20; ++i) engine_->Frame(1.0f / 60);
        EXPECT_EQ(reporter.failMsgQueue().size(), size_t(c.queued)) << "the posts are still out";
        Quit();
        Stop();
        std::vector<int> kept;
        for (const auto& entry : FailFile()) kept.push_back(entry["jsonObj"]["game_step_id"]);
        EXPECT_EQ(kept, c.kept);
    }
    slow.Stop();
}

// A failure file written by another build, or by hand, is read only as far as the queue
// goes: no more logs than it holds, none too big, none to a path outside the report API.
TEST_F(ReporterTest, TheFailureFileIsCutToTheQueuesCapacityAndItsPathsToTheReportApi) {
    // Builds an entry in the form the reporter itself saves; an empty name leaves that field out.
    auto log = [](const std::string& path, int step, std::string name = "") {
        nlohmann::ordered_json body = {{"game_id", "g1"}, {"game_step_id", step}};
        if (!name.empty()) body["name"] = std::move(name);
        return nlohmann::ordered_json{{"jsonObj", body}, {"extendUrl", path}};
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // In all 310 entries are written: these 300, eight with a bad path, one too large and a last
    // good one. That leaves 301 usable logs for 100 places.
    for (int step = 0; step < 300; ++step) list.push_back(log("api/s02/funnellogs", step));
    // Each path leaves the report API in a different way, among them dot segments, percent-encoded
    // dots, a query, a full address and a prefix with nothing after it. Step -1 marks them as
    // entries that must not reach the queue.
    const char* outside[] = {"api/s02/../../admin",
                             "api/s02/funnellogs/../../../x",
                             "api/s02/%2e%2e/x",
                             "api/s02/funnellogs?to=x",
                             "api/s03/funnellogs",
                             "http://elsewhere.example/api/s02/x",
                             "api/s02/",
                             "../api/s02/funnellogs"};
    for (const char* path : outside) list.push_back(log(path, -1));
    // The name alone is 1048576 bytes, far over the limit of 16384.
    list.push_back(log("api/s02/logins", -2, std::string(1 << 20, 'n')));
    // A long but permitted name on a second valid path, placed last so that it must be in the
    // queue as step 300.
    list.push_back(log("api/s02/logins", 300, std::string(200, 'n')));
    // Must be written before Start, which reads it.
    WriteFailFile(list);

    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    UseServer(port);
    Reporter& reporter = Start(20);
    ASSERT_EQ(reporter.failMsgQueue().size(), 100u);
    // Of 301 usable logs the last 100 are kept, steps 201 to 300. A file that is too long loses
    // its oldest logs, unlike a full queue, which turns away new failures.
    EXPECT_EQ(QueuedSteps(reporter).front(), 201) << "the oldest are left out";
    EXPECT_EQ(QueuedSteps(reporter).back(), 300);
    EXPECT_EQ(log_.Count("8 logs whose path is outside the report API; left out"), 1);
    EXPECT_EQ(log_.Count("1 logs over 16384 bytes; left out"), 1);
    EXPECT_EQ(log_.Count("holds 301 logs, more than the 100 the queue keeps; the 201 oldest"), 1);

    // Twenty posts a tick; on a loaded machine a few may fail and go again at a later tick.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // The target rises by 20 a round and stops at 100. When some posts fail, Pump runs into its
    // time limit and the next round's tick tries again.
    for (int sent = 20; store.count() < 100 && std::chrono::steady_clock::now() < give_up;
         sent = std::min(100, sent + 20)) {
        NextTick();
        Pump([&] { return store.count() >= sent; });
    }
    ASSERT_EQ(store.count(), 100);
    Settle();
    std::set<std::string> paths;
    for (const Post& post : Posts(store)) paths.insert(post.path);
    // The set of paths shows that nothing outside the report API was posted.
    EXPECT_EQ(paths, (std::set<std::string>{"/api/s02/funnellogs", "/api/s02/logins"}));
    Reporter::Save();
    EXPECT_EQ(FailFile(), nlohmann::ordered_json::array());
}

TEST_F(ReporterTest, FocusLossReportsWholeForegroundSecondsAndNewPlayersTheirGroups) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    UseServer(port);
    Reporter& reporter = Start();
    engine_->SendFocus(true);
    // 758 frames of 0.1 s make 75.8 s in the foreground.
    for (int i = 0; i < 758; ++i) engine_->Frame(0.1f);
    EXPECT_NEAR(reporter.onlineTime(), 75.8f, 0.01f);
    // Losing focus is what sends the session log.
    engine_->SendFocus(false);

    // Group A with IsA, group B without: ab_value says which flag each log carried.
    Core::User player = *user_->GetUser();
    for (auto [group, isA] : {std::pair{Core::ABType::A, true}, {Core::ABType::B, false}}) {
        player.abType = int(group);
        player.IsA = isA;
        Reporter::SendCreateUserLog(player);
    }
    ASSERT_TRUE(Pump([&] { return store.count() == 3; }));
    std::vector<Post> posts = Posts(store);
    // Posted together, they may arrive in any order: the session first, then by group.
    std::sort(posts.begin(), posts.end(), [](const Post& a, const Post& b) {
        auto key = [](const Post& post) {
            // False sorts before true, so the session log comes first. It has no ab_type and takes
            // the default 0; the two role logs then follow by their group number.
            return std::pair(post.path != "/api/s02/log_session", post.body.value("ab_type", 0));
        };
        return key(a) < key(b);
    });
    ASSERT_EQ(posts[0].path, "/api/s02/log_session");
    EXPECT_EQ(Keys(posts[0].body),
              (std::vector<std::string>{"game_id", "device_id", "role_name", "role_id", "secs",
                                        "event_time", "game_version", "app_version"}));
    // 75.8 s is cut to 75, not rounded to 76.
    EXPECT_EQ(posts[0].body["secs"], 75);
    // The field named game_version carries PkgVersion, not AppVersion.
    EXPECT_EQ(posts[0].body["game_version"], "1.2.3");
    // Focus loss saved the profile too.
    EXPECT_TRUE(fs::exists(folder_ / "GameData/data.typ"));

    ASSERT_EQ(posts[1].path, "/api/s02/roles");
    EXPECT_EQ(Keys(posts[1].body),
              (std::vector<std::string>{"game_id", "gaid", "uuid", "name", "language", "country",
                                        "ip", "created_at", "app_version", "ab_type", "ab_value",
                                        "device_id", "channel", "platform", "device_language"}));
    EXPECT_EQ(posts[1].body["uuid"], player.Uid);
    EXPECT_EQ(posts[1].body["name"], "tavlo");
    EXPECT_EQ(posts[1].body["ab_type"], 4);
    EXPECT_EQ(posts[1].body["ab_value"], 0);
    EXPECT_EQ(posts[2].body["ab_type"], 5);
    EXPECT_EQ(posts[2].body["ab_value"], 1);
}

TEST_F(ReporterTest, TheProfileReportsItsStartItsCreationAndLoggedCurrencyChangesSigned) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    UseServer(port);
    Start();
    // A first start through the module itself: new player, then the login action and login.
    Core::Modules::ResetForTests();
    auto module = std::make_unique<Core::UserModule>();
    Core::UserModule& profile = *module;
    Core::Modules::Instance().AddModule(std::move(module));
    Core::Modules::Instance().UserModule = &profile;
    // Accounts for three of the five posts: the role, the behaviour and the login.
    profile.Init();
    // Money goes from 0 to 100 and then to 70, one log for each change. The change with
    // CurrencyType::None sends nothing.
    profile.ChangeCurrency(Core::CurrencyType::Money, 100, true, Core::Reason::Ad);
    profile.ChangeCurrency(Core::CurrencyType::Money, 30, false, Core::Reason::BuySkin);
    profile.ChangeCurrency(Core::CurrencyType::None, 5, true, Core::Reason::None);
    ASSERT_TRUE(Pump([&] { return store.count() == 5; }));
    // Leaves time for an unwanted sixth post to arrive.
    Settle();
    std::vector<Post> posts = Posts(store);
    ASSERT_EQ(posts.size(), 5u);
    std::multiset<std::string> paths;
    std::vector<nlohmann::ordered_json> changes;
    for (const Post& post : posts) {
        paths.insert(post.path);
        if (post.path == "/api/s02/resource") changes.push_back(post.body);
    }
    EXPECT_EQ(paths,
              (std::multiset<std::string>{"/api/s02/roles", "/api/s02/behavior", "/api/s02/logins",
                                          "/api/s02/resource", "/api/s02/resource"}));
    ASSERT_EQ(changes.size(), 2u);
    // The posts may arrive in either order; sorting by the new amount, highest first, puts the
    // gain of 100 ahead of the spending that left 70.
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a["new_amount"] > b["new_amount"]; });
    EXPECT_EQ(Keys(changes[1]),
              (std::vector<std::string>{"player_id", "id", "change_amount", "new_amount", "reason",
                                        "extend", "game_id", "created_at", "uuid"}));
    EXPECT_EQ(changes[0]["change_amount"], 100);
    EXPECT_EQ(changes[1]["id"], 1);
    // The amount was passed as a positive 30 with a flag for spending; the log carries it with its
    // sign.
    EXPECT_EQ(changes[1]["change_amount"], -30);
    EXPECT_EQ(changes[1]["new_amount"], 70);
    EXPECT_EQ(changes[1]["reason"], 3);
    EXPECT_EQ(changes[1]["extend"], "");
    EXPECT_EQ(changes[1]["uuid"], Reporter::Instance->GetUUID());
}

TEST_F(ReporterTest, WithoutAGameIdNothingIsSentNorWritten) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer server(store, {200, 0});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    UseServer(port, "");
    Start();
    // The calls from here to Quit try the different ways a log could leave: direct sends, focus
    // loss, the queue tick and the save at quit.
    Reporter::SendFunnelLog(1);
    Reporter::SendLoginLog();
    Reporter::SendCreateUserLog(*user_->GetUser());
    engine_->SendFocus(false);
    NextTick();
    Settle();
    Quit();
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(fs::exists(folder_ / "GameData/fail.typ"));
    EXPECT_FALSE(log_.Contains("msg-------------:"));
}

TEST_F(ReporterTest, PostsThatTheServerLeavesUnansweredCostTheFrameNothing) {
    // Accepts every post and answers none for 30 s (cut short when the test ends).
    collector::ReportStore store(":memory:");
    collector::CollectorServer silent(store, {200, 30000});
    int port = silent.Start(0);
    ASSERT_GT(port, 0);
    UseServer(port);
    Start();
    // Takes the median of 600 frames, so a few frames slowed by the machine do not sway the
    // result. nth_element puts the value of rank 300 in place without sorting the rest.
    auto medianFrame = [this] {
        std::vector<double> micros;
        for (int i = 0; i < 600; ++i) {
            auto begin = std::chrono::steady_clock::now();
            engine_->Frame(1.0f / 60);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                    .count());
        }
        std::nth_element(micros.begin(), micros.begin() + 300, micros.end());
        return micros[300];
    };
    medianFrame();  // warm up
    // Measured in the same run and on the same machine, so the check below is about the difference
    // and not about absolute speed.
    double idle = medianFrame();
    for (int i = 0; i < 20; ++i) Reporter::SendFunnelLog(i);
    double hanging = medianFrame();
    // Had posts been answered meanwhile, the second median would not have measured hanging ones.
    EXPECT_EQ(store.count(), 0) << "the server must still be holding every post";
    std::printf("median frame: %.1f us idle, %.1f us with 20 posts hanging (ratio %.2f)\n", idle,
                hanging, hanging / idle);
    // A frame that waited on the network would take milliseconds.
    EXPECT_LT(hanging - idle, 100.0);
}

// One microsecond is ten steps of 100 ns, so the count ends in 10; the random part, 77, follows
// after a dash.
TEST(ReporterRunId, IsTheFileTimeInUtcAndTheRandomPart) {
    using namespace std::chrono;
    // 2024-01-01T00:00:00Z is 133485408000000000 in 100 ns steps since 1601.
    EXPECT_EQ(Reporter::MakeRunId(sys_days{year{2024} / 1 / 1} + microseconds(1), 77),
              "133485408000000010-77");
}

// With a placeholder the path replaces {0} and the text after it stays. Without one the path is
// appended with exactly one slash between, whether or not the base address ends in one.
TEST(ReporterUrl, TheKindsPathFillsTheAddresssPlaceholderOrFollowsABaseAddress) {
    const struct {
        const char* reportUrl;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:18090/{0}", "http://127.0.0.1:18090/api/s02/login"},
        {"http://127.0.0.1:18090/{0}?src=game", "http://127.0.0.1:18090/api/s02/login?src=game"},
        {"http://127.0.0.1:18090", "http://127.0.0.1:18090/api/s02/login"},
        {"http://127.0.0.1:18090/", "http://127.0.0.1:18090/api/s02/login"},
        {"https://example.test/reports", "https://example.test/reports/api/s02/login"},
    };
    auto setting = std::make_shared<Core::GameSetting>();
    Core::DataManager::Setting = setting;
    for (const auto& c : cases) {
        // Changes the object that DataManager already holds; GetUrl reads the address anew on each
        // call.
        setting->ReportUrl = c.reportUrl;
        EXPECT_EQ(Reporter::GetUrl("api/s02/login"), c.url) << c.reportUrl;
    }
    // A plain TEST has no TearDown, so the shared settings are cleared here for the tests that
    // follow.
    Core::DataManager::ResetForTests();
}
