#pragma once
// Runs one of the built tools as a child process, reading its standard output (and its
// standard error with it, when asked).

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace nktest {

class ToolProcess {
public:
    ToolProcess(std::vector<std::string> args, bool withErrors = false) {
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (withErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~ToolProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Its output up to the end of the first line (or to its end, or until `limit`).
    std::string ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return Read(limit, true);
    }
    // Its whole output, once it has ended.
    std::string ReadAll(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return Read(limit, false);
    }

    // The exit code, or -1 when it was not over within `limit` (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Terminate() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }

private:
    std::string Read(std::chrono::milliseconds limit, bool oneLine) {
        std::string text;
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd wait{out_, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0) continue;
            char buffer[512];
            ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (oneLine && text.find('\n') != std::string::npos) break;
        }
        return text;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

// A tool run to its end: its exit code (-1 when it could not start or did not end within
// `limit`) and what it wrote.
struct ToolAnswer {
    int exitCode = -1;
    std::string out;
};

inline ToolAnswer RunToEnd(std::vector<std::string> args, bool withErrors = false,
                           std::chrono::milliseconds limit = std::chrono::minutes(2)) {
    ToolProcess tool(std::move(args), withErrors);
    ToolAnswer answer;
    if (!tool.started()) return answer;
    answer.out = tool.ReadAll(limit);
    answer.exitCode = tool.Wait(limit);
    return answer;
}

}  // namespace nktest
