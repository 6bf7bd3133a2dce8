#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace {

// Ten seconds of the shipped game: the stick held up from two seconds on, let go for a moment
// short of the patrol's row while its guard walks into reach, then up again.
const char* const kWalkUp =
    "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n4.1 up 375 420\n"
    "5.2 down 375 300\n5.25 move 375 320\n5.3 move 375 420\n";
// A seed under which a guard's money falls across that walk: pickups scatter at random.
const char* const kSeedThatDropsMoneyOnTheWalk = "3";

// The first map teaches the knife: walking straight up from the start comes up behind its
// first guard, and the second walks into reach on its patrol while the player waits. Both are
// knifed before either sees the player, the node's score and money rise (the player touches a
// pickup on the way), the gate opens on the last kill, and the player walks on through the portal:
// the level's only node is over and the success panel opens; each of those moments has its sound.
TEST(Node, WalkingUpTheFirstMapKnifesItsGuardsFromBehindAndOpensTheGate) {
    TempFolder data;
    const auto [run, state] = RunScripted(
        data, kWalkUp, {"--headless", "--frames", "600", "--seed", kSeedThatDropsMoneyOnTheWalk});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    EXPECT_EQ(state["panels"], nlohmann::json::array({"SuccessPanel"}));
    const nlohmann::json& map = state["map"];
    EXPECT_EQ(map["mapId"], 101);
    EXPECT_EQ(map["kills"], 2);
    EXPECT_EQ(map["enemies"], 2);
    EXPECT_EQ(map["gateOpen"], true);
    EXPECT_EQ(map["playing"], false) << "the node is over";
    EXPECT_EQ(map["nodeScore"], 200);
    EXPECT_GT(map["nodeMoney"], 0);
    EXPECT_EQ(state["health"], 10) << "no guard got a shot off";
    const nlohmann::json& sounds = state["audio"]["sounds"];
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "attack_gun"), 0) << sounds;
    // The last sounds of the walk: the pickup, the gate on the last kill, the level won.
    for (const char* heard : {"coin", "gate_open", "victory"})
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), heard), 1) << heard << ": " << sounds;
}

// Every draw of a run comes from its seed: the new player's id, where the money falls, which
// pickups the walk touches. Two runs with one seed end alike; another seed makes another
// player.
TEST(Node, TheSameSeedAndInputReplayTheSameRun) {
    auto walk = [](const char* seed) {
        TempFolder data;
        ScriptedRun scripted =
            RunScripted(data, kWalkUp, {"--headless", "--frames", "600", "--seed", seed});
        EXPECT_EQ(scripted.run.exitCode, 0) << scripted.run.output;
        return scripted.state;
    };
    const nlohmann::json first = walk(kSeedThatDropsMoneyOnTheWalk);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(walk(kSeedThatDropsMoneyOnTheWalk), first);
    EXPECT_NE(walk("4")["uid"], first["uid"]);
}

}  // namespace
