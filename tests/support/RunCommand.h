#pragma once
// Runs a shell command to its end: its exit code and what it printed (whichever streams the
// command line sends to standard output).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace nktest {

struct CommandAnswer {
    int exitCode = -1;
    std::string out;
};

inline CommandAnswer RunCommand(const std::string& command) {
    CommandAnswer answer;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return answer;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        answer.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

}  // namespace nktest
