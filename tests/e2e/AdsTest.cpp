/*
 * Plays a rewarded video in the real executable, on a phone and on a desktop, steered by an input
 * script whose lines start with a time in seconds. What the caller heard is read from the printed
 * output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"

namespace {

// Boots the shipped game with an input script and returns what it printed.
GameRun RunWithScript(const std::string& script, int frames, bool mobile) {
    TempFolder data;
    const std::string input = (data.path() / "input.txt").string();
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(input) << script;
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames),
                                     "--data-dir", data.str(), "--input",
                                     input};
    if (mobile) args.push_back("--mobile");
    return RunGame(args);
}

TEST(Ads, ARewardedVideoReachesItsCallerAsThePlayerLeftIt) {
    struct Case {
        const char* name;
        const char* script;
        int frames;
        bool mobile;
        const char* heard;
    };
    // The ad is loaded a few seconds into the run; its countdown is 5 s.
    for (const Case& c : {
             // The ad opens at 4 s and its countdown ends near 9 s: a tap at 10 s closes it
             // watched, one at 6 s does not. At 60 frames per second, 660 frames last 11 s.
             Case{"watched to the end", "4 rewarded\n10 tap AdOverlay/Card/Close\n", 660, true,
                  "rewarded result success=true watched=true"},
             Case{"closed early", "4 rewarded\n6 tap AdOverlay/Card/Close\n", 420, true,
                  "rewarded result success=true watched=false"},
             Case{"on a desktop", "4 rewarded\n", 300, false,
                  "rewarded result success=false watched=false"},
         }) {
        SCOPED_TRACE(c.name);
        GameRun run = RunWithScript(c.script, c.frames, c.mobile);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Equal first and last positions mean one answer at most; they are also equal when the
        // text is absent, which the next check catches.
        EXPECT_EQ(run.output.find("rewarded result"), run.output.rfind("rewarded result"))
            << "answered once\n"
            << run.output;
        EXPECT_TRUE(run.Contains(c.heard)) << run.output;
        EXPECT_EQ(run.Contains("[APPLOVIN] show rewardVideo"), c.mobile) << run.output;
    }
}

}  // namespace
