#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

// The first map teaches the knife: walking straight up from the start comes up behind its
// first guard, and the second walks into reach on its patrol. Ten seconds of the shipped game
// with the stick held up from two seconds on: both are knifed before either sees the player,
// the node's score rises (its money only when the player happens to touch the scattered
// pickups on the way, so it is not checked here), the gate opens on the last kill, and the player
// walks on through the portal: the level's only node is over and the success panel is asked
// for (it comes with the result panels; until then its request is the one error line).
TEST(Node, WalkingUpTheFirstMapKnifesItsGuardsFromBehindAndOpensTheGate) {
    TempFolder data;
    const auto [run, state] =
        RunScripted(data, "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n",
                    {"--headless", "--frames", "600"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t errors = 0;
    for (size_t at = run.Find("[error]"); at != std::string::npos;
         at = run.output.find("[error]", at + 1)) {
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(line.find("SuccessPanel"), std::string::npos) << line;
        ++errors;
    }
    EXPECT_GT(errors, 0u) << "the success panel was asked for";
    const nlohmann::json& map = state["map"];
    EXPECT_EQ(map["mapId"], 101);
    EXPECT_EQ(map["kills"], 2);
    EXPECT_EQ(map["enemies"], 2);
    EXPECT_EQ(map["gateOpen"], true);
    EXPECT_EQ(map["playing"], false) << "the node is over";
    EXPECT_EQ(map["nodeScore"], 200);
    EXPECT_EQ(state["health"], 10) << "no guard got a shot off";
    const nlohmann::json& sounds = state["audio"]["sounds"];
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "attack_gun"), 0) << sounds;
}

}  // namespace
