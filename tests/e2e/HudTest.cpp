#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

// Three seconds of the shipped game: the level loads under the loading panel, the HUD takes
// over, and at two seconds a finger drags up the screen or the up key is held. Either starts
// the node and walks the player up the map, away from its start point.
TEST(Hud, ADragOrAKeyOnTheHudStartsTheNodeAndWalksThePlayer) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"drag", "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n"},
        {"key", "2 keydown up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto [run, state] = RunScripted(data, c.script, {"--headless", "--frames", "180"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
        EXPECT_EQ(state["map"]["playing"], true);
        const float startZ = state["map"]["startPoint"][2].get<float>();
        EXPECT_GT(state["player"]["position"][2].get<float>(), startZ + 2) << state["player"];
    }
}

}  // namespace
