/*
 * Starts the collector's HTTP server on loopback ports, sends it posts, and checks both what the
 * client is answered and what reaches the store; then checks the text summary made from stored
 * posts. In the server tests a post goes from a client through CollectorServer into an in-memory
 * ReportStore, which is read back by count() or by plain SQL. Start has to run first, because it
 * returns the port the clients need. The summary tests use no server: they add rows to the store,
 * or none, and compare what PrintSummary writes.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "CollectorServer.h"
#include "ReportStore.h"
#include "ReportSummary.h"
#include "platform/engine/Engine.h"
#include "platform/net/WebRequest.h"
#include "support/LoopbackPeers.h"

using namespace collector;

namespace {

struct StoredPost {
    std::string path;
    std::string body;
    int status = 0;
    int64_t receivedAtMs = 0;
};

// Reads the table by SQL of its own, in id order. If the query can't be prepared, the statement
// stays null, the first step gives something other than SQLITE_ROW and the result is empty, so a
// caller has to check the size before it indexes.
std::vector<StoredPost> ReadAll(const ReportStore& store) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(store.db(),
                       "SELECT path, body, status, received_at_ms FROM posts ORDER BY id", -1,
                       &statement, nullptr);
    std::vector<StoredPost> posts;
    // SQLite owns the text it returns and may free it at the next step, so path and body are
    // copied into strings while the row is current. Both columns must hold text, since a NULL one
    // would give a null pointer.
    while (sqlite3_step(statement) == SQLITE_ROW)
        posts.push_back({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                         sqlite3_column_int(statement, 2), sqlite3_column_int64(statement, 3)});
    sqlite3_finalize(statement);
    return posts;
}

// Posts as the game's reporter does and steps frames until the answer is in.
void PostAndWait(nk::Engine& engine, nk::WebRequest& request, std::chrono::seconds limit) {
    request.SetRequestHeader("Content-Type", "application/json");
    request.Send();
    // The limit is measured on the steady clock, so a change of the system time can't stretch or
    // shorten it. The loop also ends when the limit passes, which is why callers check isDone()
    // before they trust an answer.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!request.isDone() && std::chrono::steady_clock::now() < end) {
        // The engine is told that 1/60 s has passed although the loop sleeps for only about a
        // millisecond, so engine time and real time differ here.
        engine.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The path is joined straight to the port, so it must begin with a slash.
std::string Url(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

TEST(CollectorServer, StoresEachPostWithTheStatusItAnswered) {
    nk::Engine engine;
    struct Case {
        int status;
        std::string path;
        bool httpError;
    };
    // A 500 is an HTTP error to the client but not a network error, and its post is stored like
    // the others. The last path lies outside /api/s02 and is taken as well.
    const Case cases[] = {
        {200, "/api/s02/behavior", false},
        {500, "/api/s02/logins", true},
        {201, "/elsewhere/any", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReportStore store(":memory:");
        CollectorServer server(store, {.status = c.status});
        // Port 0 asks for any free port, so tests don't collide with each other or with a running
        // server.
        int port = server.Start(0);
        ASSERT_GT(port, 0);
        // The line breaks and spaces matter: the comparison below then shows that the body is kept
        // byte for byte and not parsed and written out again.
        std::string body = "{\n  \"player_id\": \"u1\",\n  \"action_id\": 10001\n}";
        // Taken before the request is sent, in milliseconds on the system clock, as a lower bound
        // for the stored time of receipt.
        auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        nk::WebRequest request(Url(port, c.path), body);
        PostAndWait(engine, request, std::chrono::seconds(5));
        ASSERT_TRUE(request.isDone());
        EXPECT_FALSE(request.isNetworkError());
        EXPECT_EQ(request.isHttpError(), c.httpError);
        EXPECT_EQ(request.responseCode(), c.status);
        server.Stop();
        auto posts = ReadAll(store);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].path, c.path);
        EXPECT_EQ(posts[0].body, body);
        EXPECT_EQ(posts[0].status, c.status);
        EXPECT_GE(posts[0].receivedAtMs, before);
    }
}

// The server would wait 60 s, the client gives up much sooner, and the 5 s limit only guards the
// test. The time-out has to show as a network error, and Stop has to return within 2 s although
// most of the delay is still to run.
TEST(CollectorServer, ADelayLongerThanTheClientWaitsIsATimeOutAndStopCutsItShort) {
    nk::Engine engine;
    ReportStore store(":memory:");
    CollectorServer server(store, {.delayMs = 60000});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    nk::WebRequest request(Url(port, "/api/s02/funnellogs"), "{}");
    request.SetTimeout(1);
    PostAndWait(engine, request, std::chrono::seconds(5));
    ASSERT_TRUE(request.isDone());
    EXPECT_TRUE(request.isNetworkError());
    auto stopStart = std::chrono::steady_clock::now();
    server.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, std::chrono::seconds(2));
    // A post whose delayed answer was cut short by Stop leaves no row.
    EXPECT_EQ(store.count(), 0);
}

// Connections that open and send nothing (a client gone quiet, a port scan) are closed after
// a short wait and never keep a post waiting behind them.
TEST(CollectorServer, IdleConnectionsTimeOutAndNeverHoldAPostBack) {
    nk::Engine engine;
    ReportStore store(":memory:");
    CollectorServer server(store, {});
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    // The idle connections are opened before the post, so a server that served connections
    // strictly in turn would reach them first. They stay open on this side to the end of the test.
    const nktest::IdleClients idle(port, 64);
    ASSERT_EQ(idle.connected(), 64);

    // The post must be answered within 1 s, while the idle connections may take up to 6 s to be
    // closed. A post that had to wait for them would overrun its bound.
    auto begin = std::chrono::steady_clock::now();
    nk::WebRequest request(Url(port, "/api/s02/funnellogs"), "{}");
    PostAndWait(engine, request, std::chrono::seconds(5));
    auto waited = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_LT(waited, std::chrono::seconds(1));
    EXPECT_EQ(store.count(), 1);

    EXPECT_EQ(idle.ClosedWithin(std::chrono::seconds(6)), 64) << "each idle one is let go";
}

// The web build posts from a page of another origin. Its preflight is answered at once, even
// by a server told to make its answers wait, and is not stored as a report; the post's answer
// names the allowed origin, or the browser would keep it from the page.
TEST(CollectorServer, PagesOfTheAllowedOriginMayPost) {
    struct Case {
        std::string origin;
        int delayMs;
    };
    const Case cases[] = {{"*", 0}, {"http://localhost:8080", 0}, {"*", 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin + " after " + std::to_string(c.delayMs) + " ms");
        ReportStore store(":memory:");
        // The status is set to 201 so that the preflight's 204 can't be mistaken for the
        // configured answer.
        CollectorServer server(store,
                               {.status = 201, .delayMs = c.delayMs, .allowOrigin = c.origin});
        const int port = server.Start(0);
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        // One second, zero microseconds: with the 60000 ms delay, a preflight that waited like a
        // post would fail here.
        client.set_read_timeout(1, 0);
        const httplib::Headers fromPage = {{"Origin", "http://localhost:8080"}};
        httplib::Headers preflight = fromPage;
        preflight.emplace("Access-Control-Request-Method", "POST");
        preflight.emplace("Access-Control-Request-Headers", "authorization,content-type");
        httplib::Result allowed = client.Options("/api/s02/logins", preflight);
        ASSERT_TRUE(allowed);
        EXPECT_EQ(allowed->status, 204);
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), c.origin);
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Methods"), "POST");
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Headers"),
                  "Content-Type, Authorization");
        EXPECT_EQ(allowed->get_header_value("Access-Control-Max-Age"), "7200");
        // A delayed post would only run into the read timeout, so that case sends none and expects
        // an empty store below.
        if (c.delayMs == 0) {
            httplib::Result posted =
                client.Post("/api/s02/logins", fromPage, R"({"uid":"u1"})", "application/json");
            ASSERT_TRUE(posted);
            EXPECT_EQ(posted->status, 201);
            EXPECT_EQ(posted->get_header_value("Access-Control-Allow-Origin"), c.origin);
        }
        server.Stop();
        EXPECT_EQ(store.count(), c.delayMs == 0 ? 1 : 0) << "the post only";
    }
}

// Another address than 127.0.0.1 (all of 127/8 is this machine's too) is where it listens.
TEST(CollectorServer, ListensOnTheAddressItIsGiven) {
    ReportStore store(":memory:");
    CollectorServer server(store, {});
    const int port = server.Start(0, "127.0.0.2");
    ASSERT_GT(port, 0);
    httplib::Result posted = httplib::Client("127.0.0.2", port).Post("/x", "{}", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);
    server.Stop();
    EXPECT_EQ(store.count(), 1);
}

TEST(ReportSummary, CountsFunnelLoginsAndCurrencyFromDeliveredPosts) {
    ReportStore store(":memory:");
    // The time of receipt is 0 for each row, which would be a day in 1970. The days in the login
    // table can therefore only come from created_at in the body.
    auto add = [&](const std::string& kind, const std::string& body, int status = 200) {
        store.Add(0, "/api/s02/" + kind, body, status);
    };
    // Funnel: u1 reaches 1 and 2, u2 reaches 1 twice (a re-send), u3's step 3 was refused.
    add("funnellogs", R"({"game_id":"g","uid":"u1","game_step_id":1,"created_at":1})");
    add("funnellogs", R"({"game_id":"g","uid":"u1","game_step_id":2,"created_at":2})");
    add("funnellogs", R"({"game_id":"g","uid":"u2","game_step_id":1,"created_at":3})");
    // Players are counted once per step: step 1 has three rows, from u1, u2 and u2, and prints 2.
    add("funnellogs", R"({"game_id":"g","uid":"u2","game_step_id":1,"created_at":4})");
    // Its status is 500, so step 3 gets no line at all in the funnel table.
    add("funnellogs", R"({"game_id":"g","uid":"u3","game_step_id":3,"created_at":5})", 500);
    // A body that can't be parsed is passed over and doesn't stop the rows after it from being
    // counted.
    add("funnellogs", "not json");
    // Logins: 2025-12-22 twice by u1 and once by u2, 2025-12-23 once.
    add("logins", R"({"uid":"u1","created_at":1766361600})");
    add("logins", R"({"uid":"u1","created_at":1766400000})");
    // The last second of 2025-12-22 in UTC: the day starts at 1766361600, and 86399 s later is
    // 1766447999. The next login, one second on, belongs to 2025-12-23, so days cut in another
    // time zone would give other counts.
    add("logins", R"({"uid":"u2","created_at":1766447999})");
    add("logins", R"({"uid":"u2","created_at":1766448000})");
    // Currency 1 gains 100 and spends 30; currency 2 gains 5. An action log is not currency.
    add("resource", R"({"player_id":"u1","id":1,"change_amount":100,"new_amount":100})");
    // Spending keeps its minus sign in the table, so net is the plain sum of the two columns: 100
    // + (-30) = 70.
    add("resource", R"({"player_id":"u1","id":1,"change_amount":-30,"new_amount":70})");
    add("resource", R"({"player_id":"u2","id":2,"change_amount":5,"new_amount":5})");
    // It has the same id as currency 1 and a change_amount, so if the kind in the path were
    // ignored, gained would print 1099 instead of 100.
    add("behavior", R"({"player_id":"u1","id":1,"action_id":10001,"change_amount":999})");

    std::ostringstream out;
    PrintSummary(store, out);
    // The whole text is compared, so the column widths, the blank line after each table and the
    // order of rows are all fixed by this test.
    EXPECT_EQ(out.str(),
              "Funnel (funnellogs)\n"
              "game_step_id  players\n"
              "           1        2\n"
              "           2        1\n"
              "\n"
              "Logins per day (logins, UTC)\n"
              "       day  logins  players\n"
              "2025-12-22       3        2\n"
              "2025-12-23       1        1\n"
              "\n"
              "Currency totals (resource)\n"
              "id  changes  gained  spent  net\n"
              " 1        2     100    -30   70\n"
              " 2        1       5      0    5\n"
              "\n");
}

TEST(ReportSummary, AnEmptyStoreSaysSo) {
    ReportStore store(":memory:");
    std::ostringstream out;
    PrintSummary(store, out);
    // A table without rows still prints its title and column heads, followed by "(none)".
    EXPECT_NE(out.str().find("Funnel (funnellogs)\ngame_step_id  players\n(none)\n"),
              std::string::npos);
    EXPECT_NE(
        out.str().find("Currency totals (resource)\nid  changes  gained  spent  net\n(none)\n"),
        std::string::npos);
}
