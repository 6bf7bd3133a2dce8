#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/ToolProcess.h"

namespace {

using Answer = nktest::ToolAnswer;

// The runner with `args` (words apart by spaces), its errors beside its output.
Answer RunRunner(const std::string& args) {
    std::vector<std::string> argv{NK_AUTOPLAY_RUNNER};
    std::istringstream words(args);
    for (std::string word; words >> word;) argv.push_back(word);
    return nktest::RunToEnd(argv, true);
}

// A node the bot cannot finish in the frames it is given fails the run, named with its map.
TEST(AutoplayRunner, ANodeLeftUnfinishedFailsTheRunByName) {
    const Answer short_ = RunRunner("--node 1.1 --node 2.2 --frames 120 --jobs 2");
    EXPECT_EQ(short_.exitCode, 1) << short_.out;
    EXPECT_NE(short_.out.find("not cleared: level 1 node 1 (Map_01), seed 1"), std::string::npos)
        << short_.out;
    EXPECT_NE(short_.out.find("not cleared: level 2 node 2 (Map_03), seed 1"), std::string::npos)
        << short_.out;
    EXPECT_NE(short_.out.find("2 runs, 0 cleared"), std::string::npos) << short_.out;

    const Answer played = RunRunner("--node 1.1 --seeds 2");
    EXPECT_EQ(played.exitCode, 0) << played.out;
    EXPECT_EQ(played.out.find("not cleared"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("2 runs, 2 cleared"), std::string::npos) << played.out;
}

TEST(AutoplayRunner, AskingForWhatIsNotThereIsRefused) {
    for (const char* args : {"--node 999.1", "--node 1.2", "--node one", "--jobs 0", "--bogus"}) {
        const Answer answer = RunRunner(args);
        EXPECT_EQ(answer.exitCode, 2) << args << ": " << answer.out;
    }
}

}  // namespace
