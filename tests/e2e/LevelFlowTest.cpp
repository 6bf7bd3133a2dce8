#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

// A save that starts the run at `level`, node 1, with `health`. The map table (abType) and the
// lighting (IsA) are pinned so that the run does not depend on the draw of a fresh profile.
void WriteSave(const TempFolder& data, int level, int health) {
    std::filesystem::create_directories(data.path() / "GameData");
    const nlohmann::json save = {{"Uid", "e2e"},   {"abType", 5},       {"IsA", false},
                                 {"Level", level}, {"Node", 1},         {"Health", health},
                                 {"skin", 1},      {"unlockSkins", {1}}};
    std::ofstream(data.path() / "GameData/data.typ") << save.dump();
}

// The "[error]" lines of a run, one string each.
std::vector<std::string> ErrorLines(const GameRun& run) {
    std::vector<std::string> lines;
    for (size_t at = run.Find("[error]"); at != std::string::npos;
         at = run.output.find("[error]", at + 1))
        lines.push_back(run.output.substr(at, run.output.find('\n', at) - at));
    return lines;
}

size_t Occurrences(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// Level 1 made of Map_01 twice. The walk up the first map knifes both guards (the finger lets
// go for a moment while the patrolling one walks into reach) and reaches the portal at about
// seven and a half seconds; the iris closes over the map for a second, the second node loads
// behind it, and the HUD comes back once the iris has opened again. Health lost or kept on a
// node goes on to the next: a run that starts on 7 of 10 is still on 7 on node 2 (neither
// the first node of the run nor a node change refills it). On node 2 the patrol is further
// on when the finger drags up again, so the walk turns up-right after it for a moment and
// comes up behind it, then goes up-left through the gate. The portal of node 2 then ends the
// level: the same map again is the last node, not the first (the success panel opens).
TEST(LevelFlow, TheSecondNodeOfALevelStartsOnItsStartPointWithTheHealthOfTheFirst) {
    struct Case {
        const char* name;
        int frames;
        nlohmann::json panels;
        int node;
        int kills;
        bool onStartPoint;
    };
    const Case cases[] = {
        {"under the iris, after the portal", 470, {"InterludePanel"}, 1, 2, false},
        {"on the next node", 620, {"MainPanel"}, 2, 0, true},
        {"through the portal of the last node", 1260, {"SuccessPanel"}, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const std::filesystem::path content = CopyContent(data);
        EditJson(content / "tables/ConfigLevel.json", [](nlohmann::json& table) {
            for (nlohmann::json& row : table["dataList"])
                if (row["id"] == 1) row["node_ids"] = {101, 101};
        });
        WriteSave(data, 1, 7);
        const auto [run, state] = RunScripted(
            data,
            "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n4.1 up 375 420\n"
            "5.2 down 375 300\n5.25 move 375 320\n5.3 move 375 420\n10.5 up 375 420\n"
            "11 down 375 300\n11.05 move 375 320\n11.1 move 375 420\n"
            "13.1 move 475 400\n13.4 up 475 400\n"
            "15 down 375 300\n15.05 move 375 320\n15.1 move 340 420\n",
            {"--headless", "--frames", std::to_string(c.frames), "--content", content.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ErrorLines(run), std::vector<std::string>{}) << run.output;
        EXPECT_EQ(state["panels"], c.panels);
        EXPECT_EQ(state["level"], 1);
        EXPECT_EQ(state["node"], c.node);
        EXPECT_EQ(state["health"], 7);
        const nlohmann::json& map = state["map"];
        EXPECT_EQ(map["mapId"], 101);
        EXPECT_EQ(map["kills"], c.kills);
        EXPECT_EQ(map["playing"], false) << "a node is over or waits for its first drag";
        EXPECT_EQ(state["player"]["position"] == map["startPoint"], c.onStartPoint)
            << state["player"];
    }
}

// The rewarded level's map has no kill target, only a 25 second timer that starts with the
// node on the first drag (at two seconds). Nobody walks to a portal: the timer ends the node by
// itself at 27 seconds, and as on every rewarded level the success panel opens three seconds
// later.
// 50 ms frames play the half minute quickly.
TEST(LevelFlow, ATimerNodeEndsByItselfAndTheRewardedLevelAsksForSuccessThreeSecondsLater) {
    struct Case {
        const char* name;
        int frames;
        bool playing;
        bool successOpen;
    };
    const Case cases[] = {
        {"before the timer runs out", 520, true, false},
        {"between the end and the success panel", 590, false, false},
        {"after the three seconds", 640, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        WriteSave(data, 4, 10);
        const auto [run, state] = RunScripted(
            data, "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n2.3 up 375 420\n",
            {"--headless", "--frames", std::to_string(c.frames), "--dt", "0.05", "--trace-events"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(state["level"], 4);
        EXPECT_EQ(state["map"]["mapId"], 107);
        EXPECT_EQ(state["map"]["playing"], c.playing);
        EXPECT_EQ(Occurrences(run.output, "event EnterEndPortal"), c.playing ? 0u : 1u);
        EXPECT_EQ(ErrorLines(run), std::vector<std::string>{}) << run.output;
        // The success panel takes the HUD's place.
        EXPECT_EQ(state["panels"],
                  nlohmann::json::array({c.successOpen ? "SuccessPanel" : "MainPanel"}));
    }
}

// A save left by a skip from inside the last configured level names a level past the tables
// with a dead player. It starts where finishing level 40 leads: the first node of a random
// level under the HUD, the player alive, and the save at quit says so.
TEST(LevelFlow, ASaveBeyondTheConfiguredLevelsStartsInARandomLevel) {
    TempFolder data;
    WriteSave(data, 41, 0);
    const auto [run, state] = RunScripted(data, "", {"--headless", "--frames", "150"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ErrorLines(run), std::vector<std::string>{}) << run.output;
    EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
    EXPECT_EQ(state["level"], 40);
    EXPECT_EQ(state["node"], 4);
    EXPECT_EQ(state["health"], 10);
    const nlohmann::json save = ReadJson(data.path() / "GameData/data.typ");
    EXPECT_EQ(save["RandomNode"], 1);
    EXPECT_EQ(save["RandomCount"], 1);
    // A level of the random pool, hand-made or generated, on its first map.
    const std::filesystem::path tables = std::filesystem::path(NK_CONTENT_DIR) / "tables";
    const nlohmann::json pool = ReadJson(tables / "Global.json")["dataList"][0]["random_map"];
    const int drawn = save["RandomLevel"].get<int>();
    EXPECT_NE(std::find(pool.begin(), pool.end(), drawn), pool.end()) << drawn;
    int firstMap = 0;
    const nlohmann::json levels = ReadJson(tables / "ConfigLevel.json");
    for (const nlohmann::json& row : levels["dataList"])
        if (row["id"] == drawn) firstMap = row["node_ids"][0].get<int>();
    EXPECT_EQ(state["map"]["mapId"], firstMap) << state["map"];
}

}  // namespace

namespace {

// The main screen's levels button lists the levels reached (a save on level 3 whose furthest
// is level 4); picking level 2 plays it from its first node on the main screen again, and the
// furthest level stays saved.
TEST(LevelSelect, ThePickedLevelPlaysFromItsFirstNodeAndTheFurthestStays) {
    TempFolder data;
    WriteSave(data, 3, 3);
    EditJson(data.path() / "GameData/data.typ", [](nlohmann::json& save) { save["MaxLevel"] = 4; });
    const std::string hud = "GameUI(Clone)/Canvas/Low/MainPanel(Clone)/";
    const std::string panel = "GameUI(Clone)/Canvas/Middle/LevelSelectPanel(Clone)/";
    const auto [run, state] = RunScripted(
        data, "2.5 tap " + hud + "BtnLevels\n" + "3 tap " + panel + "Card/Grid/LevelItem_2\n",
        {"--headless", "--frames", "300"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ErrorLines(run).empty()) << run.output;
    EXPECT_EQ(state["level"], 2);
    EXPECT_EQ(state["node"], 1);
    EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
    EXPECT_EQ(state["map"]["playing"], false) << "back on the main screen";
    EXPECT_EQ(ReadJson(data.path() / "GameData/data.typ")["MaxLevel"], 4);
}

}  // namespace
