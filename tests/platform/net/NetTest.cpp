/*
 * Runs the HTTP classes against servers on the loopback address and checks answers, time-outs,
 * dropped transfers and shutdown. A request starts on the test's thread, is carried out by a
 * worker, and hands back its result during Engine::Frame, so tests wait by pumping frames instead
 * of blocking. Callbacks write to locals of the test, which therefore have to outlive the pumping.
 * The echo server keeps its last request behind a mutex, because its handler runs on another
 * thread than the checks.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/WebRequest.h"
#include "support/DroppingServer.h"
#include "support/LoopbackPeers.h"

using namespace nk;
using WallClock = std::chrono::steady_clock;

namespace {

using nktest::SilentServer;

// Answers POST /status/<code> with that code and echoes the request's headers it was asked
// about; keeps the headers of the last request.
class EchoServer {
public:
    // Returns only once the server is running, so a test can use url() at once and the destructor
    // never stops a server that has not started yet.
    EchoServer() {
        server_.Post(R"(/status/(\d+))",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         {
                             std::lock_guard lock(mutex_);
                             lastHeaders_ = request.headers;
                             lastBody_ = request.body;
                         }
                         // The route matches digits alone, so the conversion always has a number
                         // to read.
                         response.status = std::stoi(request.matches[1]);
                         response.set_content("answer " + request.matches[1].str(), "text/plain");
                     });
        // One request a connection: a kept-alive one would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port chosen by the system is known here
        // and needs no lock later.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~EchoServer() {
        // stop() makes the listening call return, which ends the thread. Joining first would wait
        // forever, and not joining would terminate the program when the thread member is
        // destroyed.
        server_.stop();
        thread_.join();
    }
    std::string url(int status) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/status/" + std::to_string(status);
    }
    std::string header(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto found = lastHeaders_.find(name);
        return found == lastHeaders_.end() ? "<none>" : found->second;
    }
    std::string body() {
        std::lock_guard lock(mutex_);
        return lastBody_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    httplib::Headers lastHeaders_;
    std::string lastBody_;
};

using nktest::ClosedPort;

// Steps frames until `done` or `limit` passes; true when `done`.
bool PumpUntil(Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The condition is tested before the clock, so one that already holds returns true without
    // stepping a frame. The short sleep leaves the worker time to make progress, and the step of
    // 1/60 is game time, unrelated to the real time spent.
    auto end = WallClock::now() + limit;
    while (!done()) {
        if (WallClock::now() > end) return false;
        engine.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST(WebRequest, ErrorFlagsFollowTheAnswer) {
    Engine engine;
    EchoServer server;
    struct Case {
        std::string url;
        bool networkError;
        bool httpError;
        long code;
        std::string text;
    };
    // An answer of 200 or 302 sets neither flag, 404 and 503 set the HTTP flag alone, and a port
    // where nobody listens sets the network flag alone, with code 0 and no text. The body is kept
    // for error statuses too.
    const Case cases[] = {
        {server.url(200), false, false, 200, "answer 200"},
        {server.url(302), false, false, 302, "answer 302"},
        {server.url(404), false, true, 404, "answer 404"},
        {server.url(503), false, true, 503, "answer 503"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebRequest request(c.url, R"({"k":1})");
        request.SetRequestHeader("Content-Type", "application/json");
        request.Send();
        // Holds however quickly the server answers, because completion is handed over in a frame
        // and none has run since Send.
        EXPECT_FALSE(request.isDone());
        ASSERT_TRUE(PumpUntil(
            engine, [&] { return request.isDone(); }, std::chrono::seconds(5)));
        EXPECT_EQ(request.isNetworkError(), c.networkError);
        EXPECT_EQ(request.isHttpError(), c.httpError);
        EXPECT_EQ(request.responseCode(), c.code);
        EXPECT_EQ(request.text(), c.text);
        // Error text goes with network errors only: a 404 is a complete answer and leaves it
        // empty.
        EXPECT_EQ(request.error().empty(), !c.networkError);
        // The refused request never reaches the echo server, which would still show the headers of
        // the case before.
        if (!c.networkError) {
            EXPECT_EQ(server.header("Content-Type"), "application/json");
            EXPECT_EQ(server.body(), R"({"k":1})");
        }
    }
}

TEST(HttpClient, CompletesOnTheMainThreadInALaterFrameWithItsDefaultHeaders) {
    // A proxy from the environment must not be used: this one does not exist.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    Engine engine;
    EchoServer server;
    // The time-out of 100 seconds is far beyond the 5 seconds of pumping, so it cannot be what
    // completes the request.
    HttpClient client({{"Accept", "application/json;odata=verbose"}, {"Connection", "close"}},
                      std::chrono::seconds(100));
    bool called = false;
    std::thread::id calledOn;
    HttpResult seen;
    client.PostAsync(server.url(200), "hello",
                     [&](HttpResult& result) {
                         called = true;
                         calledOn = std::this_thread::get_id();
                         seen = result;
                     },
                     {{"Content-Type", "text/plain; charset=utf-8"}});
    EXPECT_FALSE(called);
    // The request counts as in flight from the call until its completion has been delivered, which
    // is why the count is read again at the end.
    EXPECT_EQ(engine.Use<HttpWorker>().inFlight(), 1);
    // However long the worker takes, nothing arrives until the main thread steps a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(called);
    ASSERT_TRUE(PumpUntil(
        engine, [&] { return called; }, std::chrono::seconds(5)));
    // Environment variables belong to the whole process, so this one is taken away before other
    // tests run.
    unsetenv("http_proxy");
    // The callback ran on the thread that steps frames, so it may touch game state without a lock.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(seen.completed);
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.body, "answer 200");
    EXPECT_EQ(server.header("Accept"), "application/json;odata=verbose");
    EXPECT_EQ(server.header("Connection"), "close");
    EXPECT_EQ(server.header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(server.body(), "hello");
    EXPECT_EQ(engine.Use<HttpWorker>().inFlight(), 0);
}

TEST(HttpClient, TimesOutAgainstAServerThatNeverAnswers) {
    Engine engine;
    SilentServer silent;
    HttpClient client({}, std::chrono::milliseconds(300));
    bool called = false;
    HttpResult seen;
    auto start = WallClock::now();
    client.PostAsync(silent.url(), "x", [&](HttpResult& result) {
        called = true;
        seen = result;
    });
    ASSERT_TRUE(PumpUntil(
        engine, [&] { return called; }, std::chrono::seconds(5)));
    auto took = WallClock::now() - start;
    EXPECT_FALSE(seen.completed);
    EXPECT_FALSE(seen.error.empty());
    // The lower limit sits a little under the 300 ms time-out to allow for timer differences; it
    // shows that the request waited and did not fail at once.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(HttpWorker, AHangingServerCostsTheFrameNothing) {
    Engine engine;
    SilentServer silent;
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 8; ++i) {
        // Held by pointer, so a request keeps its address when the vector grows while its transfer
        // is running.
        requests.push_back(std::make_unique<WebRequest>(silent.url(), std::string(4096, 'a')));
        requests.back()->Send();
    }
    WallClock::duration slowest{};
    auto end = WallClock::now() + std::chrono::milliseconds(500);
    while (WallClock::now() < end) {
        auto start = WallClock::now();
        engine.Frame(1.0f / 60);
        // Keeps the worst frame, since an average would hide a single stall. The sleep comes after
        // the measurement and does not count.
        slowest = std::max(slowest, WallClock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // If a transfer had ended early, the timing would no longer describe eight stuck ones.
    for (auto& request : requests) EXPECT_FALSE(request->isDone());
    // A frame with eight stuck transfers is as cheap as an empty one: well under a millisecond
    // here, with room for a loaded machine.
    EXPECT_LT(slowest, std::chrono::milliseconds(5));
}

TEST(HttpWorker, QuittingWithTransfersInFlightNeitherHangsNorCallsBack) {
    SilentServer silent;
    EchoServer answering;
    bool called = false;
    // Declared outside the block because the time that matters includes the destructors at its
    // end; it is set again just before they run.
    auto quitStart = WallClock::now();
    {
        Engine engine;
        HttpClient client({}, std::chrono::seconds(100));
        for (int i = 0; i < 4; ++i)
            client.PostAsync(silent.url(), "x", [&](HttpResult&) { called = true; });
        // One that has finished on the worker but whose completion is still queued.
        client.PostAsync(answering.url(200), "x", [&](HttpResult&) { called = true; });
        // Long enough for the answering server to reply, yet no frame is stepped, so that
        // completion stays undelivered when the engine goes away.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        quitStart = WallClock::now();
    }
    // Four transfers still have nearly 100 seconds before they time out, so waiting for them would
    // go far past this limit.
    EXPECT_LT(WallClock::now() - quitStart, std::chrono::milliseconds(200));
    // The flag outlives the engine, so a callback made during shutdown would show here.
    EXPECT_FALSE(called);
}

TEST(WebRequest, DroppedBeforeItIsDoneIsSafe) {
    Engine engine;
    EchoServer server;
    {
        WebRequest request(server.url(200), "x");
        // The request is destroyed right after this, with its transfer possibly still running. The
        // count has to return to zero without it, and the completion must not reach the dead
        // object.
        request.Send();
    }
    ASSERT_TRUE(PumpUntil(
        engine, [&] { return engine.Use<HttpWorker>().inFlight() == 0; }, std::chrono::seconds(5)));
}

// Downloads resume from what arrived before a drop, so a GET cut off halfway still hands
// back its bytes and its status, and counts the bytes while they arrive.
TEST(HttpClient, GetSendsItsRangeAndKeepsTheBytesOfADroppedAnswer) {
    Engine engine;
    const std::string file(100000, 'x');
    nktest::DroppingServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path == "/file") return file;
        return std::nullopt;
    });
    HttpClient client({}, std::chrono::seconds(5));
    struct Case {
        // Counts bytes of the answer, not a position in the file: with a range from 60000 and a
        // drop after 30000, 30000 bytes arrive. UINT64_MAX means no drop.
        uint64_t dropAfter;
        std::string range;
        uint64_t maxBytes;
        bool completed;
        long status;
        size_t bytes;  // kept in the body and counted
    };
    // In the second case the range leaves 100000 - 60000 = 40000 bytes, exactly the limit, and
    // still completes, so the limit itself is allowed. A limit of 0 means none, as the first case
    // shows with its full 100000 bytes. Dropped answers keep their status and bytes but are not
    // completed.
    const Case cases[] = {
        {UINT64_MAX, "", 0, true, 200, 100000},
        {UINT64_MAX, "bytes=60000-", 40000, true, 206, 40000},
        {30000, "", 0, false, 200, 30000},
        {30000, "bytes=60000-", 0, false, 206, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range + " dropped after " + std::to_string(c.dropAfter));
        server.DropAfter(c.dropAfter);
        // Atomic because it can be read while bytes are still arriving, and shared so that the
        // transfer can hold on to it independently of this scope.
        auto received = std::make_shared<std::atomic<uint64_t>>(0);
        bool called = false;
        HttpResult seen;
        HttpHeaders headers;
        // The header is left out for an empty range, which gives a plain 200 instead of 206.
        if (!c.range.empty()) headers.emplace_back("Range", c.range);
        client.GetAsync(
            server.url() + "file",
            [&](HttpResult& result) {
                called = true;
                seen = std::move(result);
            },
            headers, received, c.maxBytes);
        ASSERT_TRUE(PumpUntil(
            engine, [&] { return called; }, std::chrono::seconds(5)));
        EXPECT_EQ(seen.completed, c.completed) << seen.error;
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.body.size(), c.bytes);
        // The counter has to agree with the body even after a drop, or a resumed download would
        // continue from the wrong offset.
        EXPECT_EQ(received->load(), c.bytes);
    }
    // The last case's request as the server recorded it, which proves that the range went out and
    // was not applied afterwards by the client.
    EXPECT_EQ(server.requests().back(), "/file 60000-");

    // A body past its limit ends the transfer before it is all in memory.
    bool called = false;
    HttpResult seen;
    client.GetAsync(
        server.url() + "file",
        [&](HttpResult& result) {
            called = true;
            seen = std::move(result);
        },
        {}, nullptr, 50000);
    ASSERT_TRUE(PumpUntil(
        engine, [&] { return called; }, std::chrono::seconds(5)));
    EXPECT_FALSE(seen.completed);
    // The file is 100000 bytes and the limit 50000, so the transfer fails without keeping more
    // than the limit.
    EXPECT_LE(seen.body.size(), 50000u);
}

TEST(HttpClient, AGetGivesUpWhenNoByteArrivesForItsTimeOut) {
    Engine engine;
    SilentServer silent;
    HttpClient client({}, std::chrono::seconds(1));
    bool called = false;
    HttpResult seen;
    auto start = WallClock::now();
    client.GetAsync(silent.url(), [&](HttpResult& result) {
        called = true;
        seen = result;
    });
    ASSERT_TRUE(PumpUntil(
        engine, [&] { return called; }, std::chrono::seconds(8)));
    EXPECT_FALSE(seen.completed);
    // A little under the time-out of one second, so giving up early fails the test; the 8 seconds
    // of pumping catch a request that never gives up.
    EXPECT_GE(WallClock::now() - start, std::chrono::milliseconds(900));
}
