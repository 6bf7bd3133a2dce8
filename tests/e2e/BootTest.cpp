#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

TEST(Boot, HeadlessRunRaisesConfigLoadedBeforeGameInitedAndExitsCleanly) {
    TempFolder data;
    GameRun run = RunGame({"--headless", "--frames", "60", "--trace-events", "--data-dir",
                           data.str()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t loaded = run.Find("event ConfigLoaded");
    size_t inited = run.Find("event GameInited");
    ASSERT_NE(loaded, std::string::npos) << run.output;
    ASSERT_NE(inited, std::string::npos) << run.output;
    EXPECT_LT(loaded, inited);
}

TEST(Boot, ReportStateSummarisesTheRun) {
    TempFolder data;
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame({"--headless", "--frames", "30", "--data-dir", data.str(),
                           "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(report);
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["frames"], 30);
    EXPECT_NEAR(state["gameTime"].get<double>(), 0.5, 1e-3);
}

TEST(Boot, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{"--frames"}, "--frames needs a value"},
             {{"--frames", "ten"}, "whole number"},
             {{"--dt", "0"}, "--dt takes seconds"},
             {{"--bogus"}, "unknown option '--bogus'"},
             {{"--headless", "--frames", "1", "--input", "/nonexistent/script"}, "cannot read"},
         }) {
        GameRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.Contains(c.says)) << run.output;
    }
}
