// The game's analytics reach a real report collector (a child process): what the first
// and later starts post, and that logs which failed while the collector was down reach it
// once, five a tick, when it is back.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameRun.h"
#include "support/ToolProcess.h"

namespace {

// build/bin/report-collector on a port of its own; stopped, and its store removed, with the
// object. The store goes to memory-backed /dev/shm where there is one: on a busy disk,
// SQLite's sync per post can hold an answer back longer than a fast headless run lasts.
class Collector {
public:
    // `delayMs`: how long it holds each post before answering.
    explicit Collector(int delayMs = 0)
        : db_(StorePath()),
          process_({NK_REPORT_COLLECTOR, "--port", "0", "--db", db_.string(), "--delay-ms",
                    std::to_string(delayMs)}) {
        // "listening on 127.0.0.1:PORT"
        const std::string banner = process_.ReadLine(std::chrono::seconds(5));
        if (size_t colon = banner.rfind(':'); colon != std::string::npos)
            port_ = std::atoi(banner.c_str() + colon + 1);
    }
    ~Collector() {
        process_.Terminate();
        process_.Wait();
        std::error_code ignored;
        std::filesystem::remove(db_, ignored);
    }
    const std::filesystem::path& db() const { return db_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/{0}"; }

private:
    static std::filesystem::path StorePath() {
        static int made = 0;
        std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
        return folder / ("nk_e2e_reports_" + std::to_string(getpid()) + "_" +
                         std::to_string(made++) + ".db");
    }

    std::filesystem::path db_;
    nktest::ToolProcess process_;
    int port_ = 0;
};

struct Post {
    std::string path;
    nlohmann::ordered_json body;
};

std::vector<Post> Posts(const std::filesystem::path& db) {
    std::vector<Post> posts;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return posts;
    }
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle, "SELECT path, body FROM posts ORDER BY id", -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        posts.push_back({reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                         nlohmann::ordered_json::parse(
                             reinterpret_cast<const char*>(sqlite3_column_text(query, 1)))});
    sqlite3_finalize(query);
    sqlite3_close(handle);
    return posts;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// A headless run reporting to `url`, `seconds` of game time long in frames of 50 ms paced
// at 400 a real second, so a run's game time passes twenty times faster than real time and
// the collector's few milliseconds a post still fit in a frame or two. What a run posts
// near its end would still be out when it quits (and kept for the next start), so the runs
// here last well past their posts.
constexpr float kFrameSeconds = 0.05f;
GameRun RunReporting(const TempFolder& data, const std::string& url, float seconds = 6) {
    setenv("NK_REPORT_URL", url.c_str(), 1);
    GameRun run = RunGame({"--headless", "--frames", std::to_string(int(seconds / kFrameSeconds)),
                           "--dt", "0.05", "--fps", "400", "--data-dir", data.str()});
    unsetenv("NK_REPORT_URL");
    return run;
}

const std::vector<std::string> kBehaviorKeys = {"player_id", "action_id",  "extend",
                                                "game_id",   "created_at", "uuid"};

}  // namespace

TEST(Reports, AFirstStartPostsTheNewPlayerTheLoginActionAndTheLoginALaterOneNoNewPlayer) {
    TempFolder data;
    Collector collector;
    ASSERT_GT(collector.port(), 0);
    const std::filesystem::path& db = collector.db();

    // The posts go out together, so they may arrive in any order.
    auto byPath = [&db] {
        std::map<std::string, std::vector<nlohmann::ordered_json>> bodies;
        for (const Post& post : Posts(db)) bodies[post.path].push_back(post.body);
        return bodies;
    };
    GameRun first = RunReporting(data, collector.url());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto posts = byPath();
    ASSERT_EQ(posts.size(), 3u) << first.output;
    ASSERT_EQ(posts["/api/s02/roles"].size(), 1u);
    ASSERT_EQ(posts["/api/s02/behavior"].size(), 1u);
    ASSERT_EQ(posts["/api/s02/logins"].size(), 1u);
    const auto& roles = posts["/api/s02/roles"][0];
    const auto& behavior = posts["/api/s02/behavior"][0];
    const auto& login = posts["/api/s02/logins"][0];
    EXPECT_EQ(Keys(roles),
              (std::vector<std::string>{"game_id", "gaid", "uuid", "name", "language", "country",
                                        "ip", "created_at", "app_version", "ab_type", "ab_value",
                                        "device_id", "channel", "platform", "device_language"}));
    EXPECT_EQ(Keys(behavior), kBehaviorKeys);
    EXPECT_EQ(behavior["action_id"], 10001);
    EXPECT_EQ(behavior["extend"], "0");
    EXPECT_EQ(Keys(login), (std::vector<std::string>{"uid", "name", "device_id", "language",
                                                     "country", "game_id", "ip", "app_version",
                                                     "extend", "created_at", "device_language"}));
    std::string uid = roles["uuid"];
    EXPECT_EQ(behavior["player_id"], uid);
    EXPECT_EQ(login["uid"], uid);
    EXPECT_EQ(roles["game_id"], "nightknife-debug");
    EXPECT_TRUE(first.Contains(" report result = {\"message\":\"ok\"}")) << first.output;

    GameRun second = RunReporting(data, collector.url());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    posts = byPath();
    EXPECT_EQ(posts["/api/s02/roles"].size(), 1u);
    EXPECT_EQ(posts["/api/s02/behavior"].size(), 2u);
    ASSERT_EQ(posts["/api/s02/logins"].size(), 2u);
    EXPECT_EQ(posts["/api/s02/logins"][1]["uid"], uid);
}

TEST(Reports, LogsThatFailedWhileTheCollectorWasDownReachItOnceFiveATick) {
    TempFolder data;
    std::filesystem::path failFile = data.path() / "GameData/fail.typ";
    // Port 1 is below the range ports are handed out from, so no collector of a test
    // running beside this one can be listening there.
    const std::string downUrl = "http://127.0.0.1:1/{0}";
    // Three starts with nobody listening: the new player and two logs a start.
    for (int run = 0; run < 3; ++run) {
        GameRun down = RunReporting(data, downUrl, 0.2f);
        ASSERT_EQ(down.exitCode, 0) << down.output;
    }
    nlohmann::json stored = ReadJson(failFile);
    ASSERT_TRUE(stored.is_array()) << "fail.typ is JSON";
    ASSERT_EQ(stored.size(), 7u);
    // Each entry is {"jsonObj": body, "extendUrl": path}; failures come back in any order.
    std::map<std::string, int> storedByPath;
    for (const auto& entry : stored) {
        EXPECT_EQ(entry.size(), 2u);
        EXPECT_TRUE(entry["jsonObj"].is_object());
        ++storedByPath[entry["extendUrl"].get<std::string>()];
    }
    EXPECT_EQ(storedByPath,
              (std::map<std::string, int>{
                  {"api/s02/roles", 1}, {"api/s02/behavior", 3}, {"api/s02/logins", 3}}));

    Collector collector;
    ASSERT_GT(collector.port(), 0);
    const std::filesystem::path& db = collector.db();
    // 18 s of game time: the tick at 10 s re-sends five of the seven.
    auto rolesPosts = [&] {
        int resent = 0;
        for (const Post& post : Posts(db)) resent += post.path == "/api/s02/roles";
        return resent;
    };
    GameRun up = RunReporting(data, collector.url(), 18);
    ASSERT_EQ(up.exitCode, 0) << up.output;
    EXPECT_EQ(Posts(db).size(), 2u + 5u);
    EXPECT_EQ(ReadJson(failFile).size(), 2u) << up.output;
    EXPECT_EQ(rolesPosts(), 1);

    // The next start sends the last two, and the one after that nothing old.
    for (int run = 0; run < 2; ++run) {
        GameRun again = RunReporting(data, collector.url(), 18);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(ReadJson(failFile), nlohmann::json::array()) << again.output;
    }
    std::vector<Post> posts = Posts(db);
    EXPECT_EQ(posts.size(), 7u + 3u * 2u);
    // Each start's login action carries its run id: every one arrived, and once.
    std::map<std::string, int> behaviorByRun;
    int logins = 0;
    for (const Post& post : posts) {
        logins += post.path == "/api/s02/logins";
        if (post.path == "/api/s02/behavior") {
            EXPECT_EQ(Keys(post.body), kBehaviorKeys);
            ++behaviorByRun[post.body["uuid"]];
        }
    }
    EXPECT_EQ(logins, 6);
    EXPECT_EQ(behaviorByRun.size(), 6u);
    for (const auto& [run, count] : behaviorByRun) EXPECT_EQ(count, 1) << run;
    EXPECT_EQ(rolesPosts(), 1);
}

TEST(Reports, AServerThatNeverAnswersCostsTheRunNothingAndItsLogsWaitForTheNextStart) {
    // Holds every post for 30 s; the game quits long before.
    Collector silent(30000);
    Collector answering;
    ASSERT_GT(silent.port(), 0);
    ASSERT_GT(answering.port(), 0);
    auto timedRun = [](const TempFolder& data, const std::string& url) {
        auto begin = std::chrono::steady_clock::now();
        GameRun run = RunReporting(data, url, 12);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    TempFolder answered, hanging;
    double answeredSeconds = timedRun(answered, answering.url());
    double hangingSeconds = timedRun(hanging, silent.url());
    std::printf("%d frames: %.3f s with answers, %.3f s with every post hanging (ratio %.2f)\n",
                int(12 / kFrameSeconds), answeredSeconds, hangingSeconds,
                hangingSeconds / answeredSeconds);
    // Neither the frames nor the quit waited for the server.
    EXPECT_LT(hangingSeconds, answeredSeconds * 3 + 1);
    nlohmann::json kept = ReadJson(hanging.path() / "GameData/fail.typ");
    ASSERT_TRUE(kept.is_array());
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(answered.path() / "GameData/fail.typ"));
}

// The run settings name a local port where a developer's own collector may be listening; a
// test's run never posts there, reports nor attribution events, unless the test says so.
TEST(Reports, ARunReachesNoServerItsTestDidNotStart) {
    TempFolder data;
    Collector bystander;
    ASSERT_GT(bystander.port(), 0);
    const std::filesystem::path content = CopyContent(data);
    for (const char* settings : {"DebugSetting.json", "DevelopSetting.json"})
        EditJson(content / "settings" / settings, [&](nlohmann::json& setting) {
            setting["ReportUrl"] = bystander.url();
            setting["AfEndpoint"] =
                "http://127.0.0.1:" + std::to_string(bystander.port()) + "/attribution/{0}";
        });
    GameRun run = RunGame({"--headless", "--frames", "120", "--dt", "0.05", "--fps", "400",
                           "--mobile", "--data-dir", data.str(), "--content", content.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("msg-------------:api/s02/logins")) << "the run did report";
    EXPECT_TRUE(run.Contains("send gaid=")) << "and send its attribution event";
    EXPECT_EQ(Posts(bystander.db()).size(), 0u) << run.output;
}
