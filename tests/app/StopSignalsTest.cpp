// The stop signals in a real process: a child that is stuck (it never quits by itself)
// notices the first signal and is ended by the second.

#include "app/StopSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>

namespace {

// The next byte the child wrote, or 0 when none came within five seconds.
char ReadFrom(int fd) {
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&wait, 1, 5000) != 1 || read(fd, &byte, 1) != 1) return 0;
    return byte;
}

// The child's wait status once it has ended, or nothing (it is killed) after five seconds.
std::optional<int> WaitFor(pid_t child) {
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return status;
        usleep(10'000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return std::nullopt;
}

TEST(StopSignalsTest, TheFirstSignalAsksToStopAndTheSecondEndsAStuckProcess) {
    const struct {
        int first, second;
    } cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGINT, SIGTERM}};
    for (const auto& c : cases) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            const std::atomic<bool>& stop = app::CatchStopSignals();
            [[maybe_unused]] ssize_t written = write(pipeFds[1], "r", 1);
            for (bool told = false;; usleep(1000))
                if (stop && !told) {
                    told = true;
                    written = write(pipeFds[1], "s", 1);
                }
        }
        close(pipeFds[1]);
        ASSERT_EQ(ReadFrom(pipeFds[0]), 'r');
        kill(child, c.first);
        EXPECT_EQ(ReadFrom(pipeFds[0]), 's') << "the first signal sets the flag";
        usleep(50'000);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the first signal ends nothing";
        kill(child, c.second);
        const std::optional<int> ended = WaitFor(child);
        close(pipeFds[0]);
        ASSERT_TRUE(ended) << "the second signal left the process running";
        EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == c.second);
    }
}

}  // namespace
