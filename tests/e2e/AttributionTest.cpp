/*
 * Runs the game against a local collector and checks what reaches it: one login event from a phone
 * run, nothing from a desktop run. The server writes posts to an in-memory store, and the game
 * finds the server through an environment variable.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "CollectorServer.h"
#include "GameRun.h"
#include "ReportStore.h"

namespace {

std::vector<nlohmann::json> StoredBodies(const collector::ReportStore& store) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(store.db(), "SELECT body FROM posts ORDER BY id", -1, &statement, nullptr);
    std::vector<nlohmann::json> bodies;
    // With exceptions off, a malformed body becomes a discarded value and still counts as a post.
    while (sqlite3_step(statement) == SQLITE_ROW)
        bodies.push_back(nlohmann::json::parse(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), nullptr, false));
    sqlite3_finalize(statement);
    return bodies;
}

}  // namespace

TEST(Attribution, APhoneRunLogsInWithTheCollectorAsEndpointAndADesktopRunSendsNothing) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "--mobile" : "desktop");
        collector::ReportStore store(":memory:");
        collector::CollectorServer server(store, {});
        // Port 0 lets the system pick a free port, so runs side by side do not collide; Start
        // returns the one chosen.
        int port = server.Start(0);
        ASSERT_GT(port, 0);
        ::setenv("NK_AF_ENDPOINT",
                 ("http://127.0.0.1:" + std::to_string(port) + "/attribution/{0}").c_str(), 1);
        TempFolder data;
        std::vector<std::string> args = {"--headless", "--frames", "300", "--data-dir", data.str()};
        if (mobile) args.push_back("--mobile");
        // The game inherits the endpoint, which is set just before the run and removed straight
        // after so that other tests do not see it.
        GameRun run = RunGame(args);
        ::unsetenv("NK_AF_ENDPOINT");
        // Stopping first means no post is still being stored while the bodies are read.
        server.Stop();
        ASSERT_EQ(run.exitCode, 0) << run.output;

        std::vector<nlohmann::json> bodies = StoredBodies(store);
        if (!mobile) {
            EXPECT_TRUE(bodies.empty()) << bodies.front().dump();
            EXPECT_FALSE(run.Contains("send gaid=")) << run.output;
            continue;
        }
        ASSERT_EQ(bodies.size(), 1u) << run.output;
        EXPECT_EQ(bodies[0]["event_name"], "af_login");
        EXPECT_EQ(bodies[0]["event_values"], (nlohmann::json{{"af_LoginId", "none1"}}));
        EXPECT_EQ(bodies[0]["first_launch"], true);
        EXPECT_TRUE(run.Contains("send gaid=none1")) << run.output;
        EXPECT_TRUE(run.Contains("NK_AF_ENDPOINT from the environment")) << run.output;
        // The committed key is in the run settings; the log only ever shows it masked.
        EXPECT_FALSE(run.Contains("HMVMmb0bfdfIquM4OCGD3C")) << run.output;
    }
}
