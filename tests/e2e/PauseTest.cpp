#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

// Three seconds of the shipped game with the player pausing one second in.
TEST(Pause, AKeyPausesTheGameUnderItsOverlayAndATapOnItResumes) {
    struct Case {
        const char* name;
        const char* script;
        float gameTime;
        bool pausePanelOpen;
    };
    const Case cases[] = {
        {"left paused", "1 keydown p\n1 keyup p\n", 1, true},
        {"resumed by a tap",
         "1 keydown space\n1 keyup space\n2 tap "
         "GameUI(Clone)/Canvas/High/PausePanel(Clone)/Shade\n",
         2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto [run, state] = RunScripted(data, c.script, {"--headless", "--frames", "180"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_NEAR(state["gameTime"].get<float>(), c.gameTime, 0.05f);
        EXPECT_EQ(state["frames"], 180);
        // The other panels follow the level's load; only the overlay is the pause's.
        const nlohmann::json& panels = state["panels"];
        EXPECT_EQ(std::find(panels.begin(), panels.end(), "PausePanel") != panels.end(),
                  c.pausePanelOpen)
            << panels;
    }
}

}  // namespace
