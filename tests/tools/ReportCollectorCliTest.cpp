/*
 * Runs the collector as a separate process and checks what can be seen from outside: the port it
 * prints, its HTTP answer, its summary and its exit codes. Spawn hands back a process id and the
 * read end of a pipe; the caller reads from the pipe if it needs the output, closes it, and passes
 * the id to Wait, which also reaps the process. The first test runs the program twice on one
 * database file, first to serve and then to summarise.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/net/WebRequest.h"

namespace fs = std::filesystem;

namespace {

// Runs the collector binary with `args`; its standard output comes back through `out`.
pid_t Spawn(std::vector<std::string> args, int& out) {
    args.insert(args.begin(), NK_REPORT_COLLECTOR);
    // These pointers refer into the strings of `args`, so `args` must stay unchanged until
    // posix_spawn returns. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end. Otherwise the pipe would never reach end of
    // file after the child exits, and ReadAll would run until its limit.
    close(fds[1]);
    out = fds[0];
    return pid;
}

// Reads until end of file or `limit`.
std::string ReadAll(int fd, std::chrono::milliseconds limit, bool stopAtNewline = false) {
    std::string text;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        // Waits at most 50 ms at a time, so the time limit is still checked when the child prints
        // nothing.
        if (poll(&wait, 1, 50) <= 0) continue;
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // A running server keeps its output open, so waiting for end of file would use up the
        // whole limit. The text may hold more than the first line.
        if (stopAtNewline && text.find('\n') != std::string::npos) break;
    }
    return text;
}

// The exit code, or -1 when it has not ended within `limit` (it is then killed).
int Wait(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // Waits for the killed child so that it does not stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal also gives -1, so the expected 0 after SIGTERM means the server
    // caught the signal and exited by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ReportCollectorProgram, ServesOnThePortItPrintsStopsOnSigtermAndSummarisesItsFile) {
    fs::path db = fs::temp_directory_path() / ("nk_collector_" + std::to_string(getpid()) + ".db");
    fs::remove(db);

    int out = -1;
    // Port 0 lets the system pick a free port, which the test then learns from the printed line.
    pid_t server = Spawn({"--port", "0", "--db", db.string()}, out);
    ASSERT_GT(server, 0);
    std::string banner = ReadAll(out, std::chrono::seconds(5), true);
    close(out);
    ASSERT_EQ(banner.rfind("listening on 127.0.0.1:", 0), 0u) << banner;
    int port = std::stoi(banner.substr(banner.find(':') + 1));

    {
        nk::Engine engine;
        nk::WebRequest request("http://127.0.0.1:" + std::to_string(port) + "/api/s02/funnellogs",
                               R"({"game_id":"g","uid":"u9","game_step_id":7,"created_at":1})");
        request.SetRequestHeader("Content-Type", "application/json");
        request.Send();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!request.isDone() && std::chrono::steady_clock::now() < end) {
            // The request moves on only as frames are stepped, so the loop drives the engine
            // instead of just sleeping.
            engine.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(request.responseCode(), 200);
        EXPECT_EQ(request.text(), R"({"message":"ok"})");
    }
    kill(server, SIGTERM);
    EXPECT_EQ(Wait(server, std::chrono::seconds(3)), 0);

    pid_t summary = Spawn({"--summary", db.string()}, out);
    ASSERT_GT(summary, 0);
    std::string table = ReadAll(out, std::chrono::seconds(5));
    close(out);
    EXPECT_EQ(Wait(summary, std::chrono::seconds(3)), 0);
    // The one post above is a single player at step 7; numbers are aligned right under their
    // headings.
    EXPECT_NE(table.find("game_step_id  players\n           7        1\n"), std::string::npos)
        << table;
    fs::remove(db);
}

TEST(ReportCollectorProgram, RefusesBadOptionsAndASummaryOfAMissingFile) {
    fs::path missing =
        fs::temp_directory_path() / ("nk_collector_missing_" + std::to_string(getpid()) + ".db");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Bad options end with 2 and a summary that cannot be made with 1. 70000 is above 65535, the
    // highest TCP port.
    const Case cases[] = {
        {{"--port"}, 2},
        {{"--port", "70000"}, 2},
        {{"--status", "abc"}, 2},
        {{"--loud", "1"}, 2},
        {{"--summary", missing.string()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        int out = -1;
        pid_t pid = Spawn(c.args, out);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Wait(pid, std::chrono::seconds(3)), c.code);
        close(out);
    }
    // SQLite creates a missing database when opened with its default flags, so this checks that
    // asking for a summary does not leave an empty file.
    EXPECT_FALSE(fs::exists(missing));
}
