/*
 * Runs each command-line program with --help and checks that it exits with 0 and that its standard
 * output begins with a usage line naming it.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ToolProcess.h"

namespace {

using Answer = nktest::ToolAnswer;

// Standard output only: help is the answer asked for, not an error.
Answer AskForHelp(const std::string& command) {
    return nktest::RunToEnd({command, "--help"});
}

TEST(ToolHelp, EveryToolPrintsItsUsageAndSucceeds) {
    const struct {
        const char* name;
        const char* binary;
    } tools[] = {
        {"nightknife", NK_GAME_BINARY},
        {"nk_atlas", NK_ATLAS},
        {"nk_catalog", NK_CATALOG},
        {"nk_mapgen", NK_MAPGEN},
        {"nk_sound", NK_SOUND},
        {"pack-content", NK_PACK_CONTENT},
        {"content-server", NK_CONTENT_SERVER},
        {"report-collector", NK_REPORT_COLLECTOR},
        {"nk_layer_check", NK_LAYER_CHECK},
        {"autoplay-runner", NK_AUTOPLAY_RUNNER},
    };
    for (const auto& tool : tools) {
        const Answer answer = AskForHelp(tool.binary);
        EXPECT_EQ(answer.exitCode, 0) << tool.name;
        // With a start position of 0, rfind can match only at the very beginning. The space after
        // the name keeps a longer name with the same start from passing.
        EXPECT_EQ(answer.out.rfind(std::string("usage: ") + tool.name + " ", 0), 0u)
            << tool.name << ": " << answer.out;
    }
}

}  // namespace
