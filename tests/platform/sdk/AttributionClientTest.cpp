/*
 * Runs the attribution client in an engine against HTTP servers on the loopback address and checks
 * what reaches them, in what order, and what stays on disk. A test starts the client through the
 * fixture, sends events, then pumps frames until the queue or the server shows the expected state.
 * The server answers on threads of its own, so what it records is read through locked copies. A
 * restart is played by building a second engine in the same test, which finds the first one's data
 * folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/net/HttpWorker.h"
#include "platform/sdk/AttributionClient.h"
#include "support/LoopbackPeers.h"

using namespace nk;
using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

namespace {

// The first test searches the captured log for this text, so it must stay distinctive enough not
// to turn up in an ordinary message.
constexpr const char* kDevKey = "HMVMtestKEYdoNotLog42";
constexpr const char* kAppId = "com.example.attribution";

// The body is a discarded JSON value when the post did not parse, so check is_object() before
// indexing it.
struct Received {
    std::string path;
    std::string authorization;
    nlohmann::json body;
};

// Stores every POST with its key header and answers what `answer` says for the event.
class EndpointServer {
public:
    using Answer = std::function<int(const std::string& eventName)>;

    // Port 0 takes whichever port is free; a given port lets a test bring the server up at an
    // address that the client has already been trying. The constructor returns once the server is
    // listening, so a client may post straight away.
    explicit EndpointServer(int port = 0, Answer answer = {}) : answer_(std::move(answer)) {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            // Parsing with exceptions off turns a malformed body into a discarded value. The event
            // name is then empty and the post is still recorded.
            Received r{request.path, request.get_header_value("Authorization"),
                       nlohmann::json::parse(request.body, nullptr, false)};
            std::string name = r.body.is_object() ? r.body.value("event_name", "") : "";
            // The answer is worked out before the lock is taken, so a callback that touches shared
            // data needs a mutex of its own.
            response.status = answer_ ? answer_(name) : 200;
            response.set_content(R"({"message":"ok"})", "application/json");
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(r));
        });
        server_.set_keep_alive_max_count(1);
        // A failed bind leaves -1 here. That skips the wait below, which would otherwise spin for
        // ever, and a test sees it by comparing port().
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (port_ > 0 && !server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // Stopping makes the listening call return, so the join can finish; destroying a thread that
    // is still joinable would end the process.
    ~EndpointServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    // Returns a copy made under the lock, so a test can walk it while the server goes on
    // appending.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Gives the event names in the order they were recorded, repeats included. Each body must be a
    // JSON object, as value() throws on anything else.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Received& r : received()) out.push_back(r.body.value("event_name", "?"));
        return out;
    }

private:
    httplib::Server server_;
    Answer answer_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Received> received_;
};

using nktest::ClosedPort;

using nktest::SilentServer;

// The braces are left for the client to fill: the first test expects its post at /attribution/
// followed by the app id.
std::string Endpoint(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/attribution/{0}";
}

class RecordingReceiver final : public ConversionDataReceiver {
public:
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override {
        calls.push_back(data);
    }
    std::vector<std::map<std::string, std::string>> calls;
};

// Each test gets a data folder of its own (the backlog and the device id live there).
class AttributionClientTest : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs apart, and removing the folder first
    // clears what an earlier process with the same id may have left.
    void SetUp() override {
        saved_ = Files::DataFolder();
        folder_ = std::filesystem::temp_directory_path() /
                  ("nk_attribution_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        // File names are appended to this text as it is, so it has to end in a slash.
        Files::SetDataFolder(folder_.string() + "/");
    }
    void TearDown() override {
        Files::SetDataFolder(saved_);
        std::filesystem::remove_all(folder_);
    }

    // A client of the engine set up the way the game starts it.
    AttributionClient& Start(Engine& engine, int port, ConversionDataReceiver* receiver = nullptr) {
        AttributionClient& client = engine.Use<AttributionClient>();
        client.SetIsDebug(true);
        client.SetEndpoint(Endpoint(port));
        // Short waits let several retries fit into a fraction of a second. A test about the timing
        // itself sets its own values after Start.
        client.SetBackoff(20ms, 80ms);
        client.InitSdk(kDevKey, kAppId, receiver);
        EXPECT_TRUE(client.StartSdk());
        return client;
    }

    // A missing or unreadable file gives a discarded value, and indexing that by key throws, so
    // the test fails rather than taking it for an empty backlog.
    nlohmann::json StateFile() const {
        auto text = Files::ReadText(Files::DataFolder() + AttributionClient::kStateFileName);
        return nlohmann::json::parse(text.value_or(""), nullptr, false);
    }

    // Runs frames until the condition holds and returns false when the limit passes first. The
    // condition is tested before each frame, so one that already holds runs none. A frame claims a
    // sixtieth of a second but the loop sleeps for one millisecond, so the limit goes by the wall
    // clock and not by frame time.
    static bool PumpUntil(Engine& engine, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = 5s) {
        auto end = WallClock::now() + limit;
        while (!done()) {
            if (WallClock::now() > end) return false;
            engine.Frame(1.0f / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The condition is never met, so this pumps until the time is up; the false result is expected
    // and dropped.
    static void PumpFor(Engine& engine, std::chrono::milliseconds span) {
        PumpUntil(
            engine, [] { return false; }, span);
    }

private:
    std::string saved_;
    std::filesystem::path folder_;
};

TEST_F(AttributionClientTest, PostsEachEventAsJsonWithTheKeyHeaderAndNeverLogsTheKey) {
    LogCapture log;
    EndpointServer server;
    RecordingReceiver receiver;
    Engine engine;
    AttributionClient& client = Start(engine, server.port(), &receiver);
    EXPECT_TRUE(client.firstLaunch());
    client.SendEvent("af_login", {{"af_LoginId", "none1"}});
    client.SendEvent("af_skip_click", {});
    ASSERT_TRUE(PumpUntil(engine, [&] { return server.received().size() == 2; }));
    // The server records a post before the client has handled the answer, so seeing both posts is
    // not enough: the queue empties a little later.
    ASSERT_TRUE(PumpUntil(engine, [&] { return client.queue().empty(); }));

    std::vector<Received> posts = server.received();
    const std::string& deviceId = engine.Use<Device>().DeviceUniqueIdentifier();
    for (const Received& post : posts) {
        EXPECT_EQ(post.path, std::string("/attribution/") + kAppId);
        EXPECT_EQ(post.authorization, kDevKey);
        ASSERT_TRUE(post.body.is_object());
        EXPECT_EQ(post.body["app_id"], kAppId);
        EXPECT_EQ(post.body["device_id"], deviceId);
        EXPECT_EQ(post.body["first_launch"], true);
        // A Unix time in seconds has ten digits and would fail this thirteen-digit bound.
        EXPECT_GT(post.body["event_time"].get<int64_t>(), 1'600'000'000'000);
    }
    EXPECT_EQ(posts[0].body["event_name"], "af_login");
    EXPECT_EQ(posts[0].body["event_values"], (nlohmann::json{{"af_LoginId", "none1"}}));
    EXPECT_EQ(posts[1].body["event_name"], "af_skip_click");
    EXPECT_EQ(posts[1].body["event_values"], nlohmann::json::object()) << "no values at all";

    ASSERT_EQ(receiver.calls.size(), 1u) << "once a run, after the first accepted event";
    EXPECT_EQ(receiver.calls[0].at("af_status"), "Organic");
    EXPECT_EQ(receiver.calls[0].at("is_first_launch"), "true");
    EXPECT_EQ(receiver.calls[0].at("message"), "ok") << "the endpoint's answer is passed on";

    // Shows that the client did log something; otherwise the search for the key below would pass
    // on an empty log.
    EXPECT_GT(log.Count("attribution:"), 0) << "debug logging is on";
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.text.find(kDevKey), std::string::npos) << line.text;
}

TEST_F(AttributionClientTest, RefusesToStartWithoutItsSettingsAndThenDropsEvents) {
    struct Case {
        const char* devKey;
        const char* appId;
        const char* endpoint;
        const char* why;
    };
    // Each case leaves out one setting and keeps the other two valid, so the logged reason can be
    // matched to the one that is missing.
    for (const Case& c : {Case{"", kAppId, "http://127.0.0.1:1/", "a developer key"},
                          Case{kDevKey, "", "http://127.0.0.1:1/", "an app id"},
                          Case{kDevKey, kAppId, "", "an endpoint"}}) {
        LogCapture log;
        Engine engine;
        AttributionClient& client = engine.Use<AttributionClient>();
        client.SetEndpoint(c.endpoint);
        client.InitSdk(c.devKey, c.appId, nullptr);
        EXPECT_FALSE(client.StartSdk()) << c.why;
        EXPECT_TRUE(log.Contains(std::string("cannot start without ") + c.why)) << c.why;
        client.SendEvent("af_login", {});
        EXPECT_TRUE(client.queue().empty());
        EXPECT_TRUE(log.Contains("not started; event af_login is dropped"));
        EXPECT_EQ(engine.Use<HttpWorker>().inFlight(), 0);
    }
}

TEST_F(AttributionClientTest, WithoutAnAnswerEventsWaitAndGoOutInOrderOnceTheEndpointIsBack) {
    LogCapture log;
    // Nothing listens here until the server further down takes the same port, so the first posts
    // get no answer.
    int port = ClosedPort();
    Engine engine;
    AttributionClient& client = Start(engine, port);
    for (int i = 0; i < 4; ++i) client.SendEvent("e" + std::to_string(i), {});
    // With the fixture's back-off the waits are 20, 40, 80 and 80 ms, 220 ms in all, so about four
    // retries fit.
    PumpFor(engine, 300ms);  // several failed retries
    EXPECT_EQ(client.queue().size(), 4u);
    EXPECT_EQ(StateFile()["pending"].size(), 4u) << "the backlog is on disk while posts fail";
    int warnings = 0;
    for (const LogCapture::Line& line : log.Lines())
        warnings += line.severity == LogSeverity::Warning &&
                    line.text.find("no answer") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "one warning; the retries are debug lines";

    EndpointServer server(port);
    ASSERT_EQ(server.port(), port);
    ASSERT_TRUE(PumpUntil(engine, [&] { return client.queue().empty(); }));
    EXPECT_EQ(server.names(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
    EXPECT_EQ(StateFile()["pending"].size(), 0u);
}

TEST_F(AttributionClientTest, OfflineTheNewestFiftyWaitAndSurviveARestart) {
    LogCapture log;
    EndpointServer server;
    {
        Engine engine;
        AttributionClient& client = Start(engine, server.port());
        // Set before the first event is sent; otherwise a post could start and the count in flight
        // would not be zero.
        engine.Use<Device>().SetReachabilityForTests(NetworkReachability::NotReachable);
        for (int i = 0; i < 55; ++i) client.SendEvent("e" + std::to_string(i), {});
        PumpFor(engine, 100ms);
        EXPECT_EQ(engine.Use<HttpWorker>().inFlight(), 0) << "offline: nothing is even tried";
        ASSERT_EQ(client.queue().size(), AttributionClient::kQueueLimit);
        // Of 55 events 50 fit, so e0 to e4 are dropped from the front, with one log line each.
        EXPECT_EQ(client.queue().front().name, "e5");
        EXPECT_EQ(log.Count("the oldest, e"), 5);
    }
    EXPECT_TRUE(server.received().empty());

    Engine engine;
    AttributionClient& client = Start(engine, server.port());
    EXPECT_FALSE(client.firstLaunch());
    ASSERT_TRUE(PumpUntil(engine, [&] { return client.queue().empty(); }));
    std::vector<std::string> names = server.names();
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "e5");
    EXPECT_EQ(names.back(), "e54");
    // The second run is not a first launch, so the flag must have been saved with the event and
    // not worked out when it was posted.
    EXPECT_EQ(server.received().front().body["first_launch"], true)
        << "an event keeps the launch it was sent in";
}

TEST_F(AttributionClientTest, AnEventStillInFlightAtQuitGoesOutOnTheNextRun) {
    LogCapture log;
    {
        // Declared before the engine, so it is destroyed after it and the post is still unanswered
        // when the client shuts down.
        SilentServer silent;
        Engine engine;
        AttributionClient& client = Start(engine, silent.port());
        client.SendEvent("af_login", {{"af_LoginId", "none1"}});
        engine.Frame(1.0f / 60);
        ASSERT_EQ(engine.Use<HttpWorker>().inFlight(), 1);
    }
    EndpointServer server;
    Engine engine;
    // This run has another endpoint, and the saved event must go there rather than to the one it
    // was first tried on.
    AttributionClient& client = Start(engine, server.port());
    ASSERT_TRUE(PumpUntil(engine, [&] { return client.queue().empty(); }));
    EXPECT_EQ(server.names(), std::vector<std::string>{"af_login"});
}

// An answer that will come again (the endpoint refusing the event itself) drops the event;
// one that may change (a time-out, too many requests, a server error) has it tried again.
// Without any answer it waits too (WithoutAnAnswerEventsWait...).
TEST_F(AttributionClientTest, ARefusedEventIsDroppedAndABusyEndpointIsRetried) {
    LogCapture log;
    struct Case {
        int firstAnswer;
        bool retried;
    };
    const Case cases[] = {{400, false}, {401, false}, {404, false}, {422, false},
                          {408, true},  {429, true},  {500, true},  {502, true},
                          {503, true},  {599, true},  {201, false}, {204, false}};
    std::mutex mutex;
    std::map<std::string, int> attempts;
    // Each event is named after the status its first attempt gets; later attempts get 200. Event
    // 400 should thus arrive once and event 503 twice.
    EndpointServer server(0, [&](const std::string& name) {
        std::lock_guard lock(mutex);
        return attempts[name]++ == 0 ? std::stoi(name) : 200;
    });
    Engine engine;
    AttributionClient& client = Start(engine, server.port());
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        std::string name = std::to_string(c.firstAnswer);
        client.SendEvent(name, {});
        // The two attempts of a retried event stand side by side, because the events behind it
        // wait until it is settled.
        expected.insert(expected.end(), c.retried ? 2 : 1, name);
    }
    ASSERT_TRUE(PumpUntil(engine, [&] { return client.queue().empty(); }));
    PumpFor(engine, 100ms);  // a stray retry would arrive now
    EXPECT_EQ(server.names(), expected);
    for (const Case& c : cases) {
        std::string line = "refused event " + std::to_string(c.firstAnswer);
        EXPECT_EQ(log.Contains(line), c.firstAnswer >= 400 && !c.retried) << line;
    }
}

// The first retry waits the first back-off, each further one twice as long as the one
// before, up to the longest.
TEST_F(AttributionClientTest, RetriesWaitTheFirstBackOffThenDoubleUpToTheLongest) {
    LogCapture log;
    std::mutex mutex;
    std::vector<WallClock::time_point> arrivals;
    EndpointServer server(0, [&](const std::string&) {
        std::lock_guard lock(mutex);
        arrivals.push_back(WallClock::now());
        return 503;
    });
    Engine engine;
    AttributionClient& client = Start(engine, server.port());
    client.SetBackoff(200ms, 800ms);
    client.SendEvent("busy", {});
    auto count = [&] {
        std::lock_guard lock(mutex);
        return arrivals.size();
    };
    ASSERT_TRUE(PumpUntil(engine, [&] { return count() == 5; }));
    // Five arrivals give four gaps. Doubling alone would make the last one 1600 ms, so the second
    // 800 shows the cap at work.
    const std::chrono::milliseconds waits[] = {200ms, 400ms, 800ms, 800ms};
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < std::size(waits); ++i) {
        auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i + 1] - arrivals[i]);
        SCOPED_TRACE("retry " + std::to_string(i + 1) + " after " + std::to_string(gap.count()) +
                     " ms");
        EXPECT_GE(gap, waits[i]);
        // An answer and a frame take milliseconds; the next longer wait is 200 ms away.
        EXPECT_LT(gap, waits[i] + 150ms);
    }
}

TEST_F(AttributionClientTest, AnEndpointThatNeverAnswersCostsTheFrameNothing) {
    LogCapture log;
    SilentServer silent;
    Engine engine;
    AttributionClient& client = Start(engine, silent.port());
    auto slowest = WallClock::duration::zero();
    for (int i = 0; i < 30; ++i) {
        auto begin = WallClock::now();
        client.SendEvent("e" + std::to_string(i), {});
        engine.Frame(1.0f / 60);
        // The time covers both the send and the frame, so blocking on the network in either would
        // show.
        slowest = std::max(slowest, WallClock::now() - begin);
    }
    EXPECT_LT(slowest, 50ms);
    // Thirty is below the queue limit, so none is dropped, and the event in flight still counts as
    // queued until it is answered.
    EXPECT_EQ(client.queue().size(), 30u);
    EXPECT_EQ(engine.Use<HttpWorker>().inFlight(), 1) << "one post at a time keeps the order";
}

}  // namespace
