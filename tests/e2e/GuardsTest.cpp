#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "GameRun.h"

namespace {

// A copy of the content whose first map has been changed by `edit`.
std::string CraftFirstMap(const TempFolder& data,
                          const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path content = CopyContent(data);
    EditJson(content / "templates/maps/Map_01.json", edit);
    return content.string();
}

// Fifty-millisecond frames run as fast as they go: seconds of game time in a fraction of one.
ScriptedRun RunFast(const TempFolder& data, const std::string& content, int frames,
                    const std::string& script = "") {
    return RunScripted(data, script,
                       {"--headless", "--frames", std::to_string(frames), "--dt", "0.05", "--fps",
                        "400", "--content", content, "--trace-events"});
}

float Distance(const nlohmann::json& position, float x, float z) {
    return std::hypot(position[0].get<float>() - x, position[2].get<float>() - z);
}

// The second guard turned round to face the start from three steps away: it sees the player
// as soon as the level is up, turns on them and shoots. A save with two health points left
// dies of the second shot within the first second; the fail panel takes the HUD's place two
// seconds after that. A run ending between the two has the player dead under the HUD.
TEST(Guards, AGuardThatSeesThePlayerShootsThemDeadAndTheFailPanelFollowsTwoSecondsLater) {
    struct Case {
        const char* name;
        int frames;  // 50 ms each
        bool failPanelOpen;
    };
    const Case cases[] = {{"1.35 s after the death", 45, false}, {"2.6 s after it", 70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const std::string content = CraftFirstMap(data, [](nlohmann::json& map) {
            nlohmann::json* guard = MapObject(map, "Guard_02");
            ASSERT_NE(guard, nullptr);
            (*guard)["position"] = {0, 0, -5.5};
            (*guard)["rotation"] = {0, 180, 0};
        });
        std::filesystem::create_directories(data.path() / "GameData");
        std::ofstream(data.path() / "GameData/data.typ")
            << R"({"Uid":"guards","Token":null,"abType":5,"IsA":true,"Currency":{"curDict":{}},)"
               R"("Level":1,"Node":1,"RandomLevel":0,"RandomCount":0,"RandomNode":0,"TempMoney":0,)"
               R"("TempScore":0,"Health":2,"skin":1,"unlockSkins":[1],"skinProgress":0.0,)"
               R"("CreateTime":"2026-01-01T10:00:00+00:00",)"
               R"("LastLoginTime":"2026-01-01T10:00:00+00:00","UserName":""})";
        const auto [run, state] = RunFast(data, content, c.frames);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t hit = run.Find("event PlayerBeAttack");
        ASSERT_NE(hit, std::string::npos) << run.output;
        EXPECT_LT(run.Find("event SetPlayerHp"), hit) << "the HUD hears the new health first";
        const nlohmann::json& sounds = state["audio"]["sounds"];
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "attack_gun"), 2) << sounds;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "alert"), 1) << sounds;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "fail"), c.failPanelOpen) << sounds;
        EXPECT_EQ(state["health"], 0);
        EXPECT_EQ(state["panels"],
                  nlohmann::json::array({c.failPanelOpen ? "FailPanel" : "MainPanel"}));
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
    }
}

// A stationary guard a step and a bit beside the first map's second guard, facing away from
// the player's walk up the middle. Knifing the second guard is heard within reach: the
// neighbour shows the alert tip during the kill itself (the dead guard only takes its own tip
// away), walks to where the body lies, searches, takes the tip away and walks home. Half a
// step further out it hears nothing: the kill brings no tip.
TEST(Guards, AGuardWithinEarshotOfAKillWalksToTheBodySearchesAndGoesBack) {
    struct Case {
        const char* name;
        float x;
        bool hears;
    };
    const Case cases[] = {{"within earshot", 1.3f, true}, {"out of earshot", 1.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto craft = [&c](nlohmann::json& map) {
            nlohmann::json* guard = MapObject(map, "Guard_01");
            ASSERT_NE(guard, nullptr);
            (*guard)["position"] = {c.x, 0, -0.5};
            (*guard)["overrides"][0]["fields"]["points"] = nlohmann::json::array();
        };
        TempFolder data;
        const std::string content = CraftFirstMap(data, craft);
        ScriptedRun scripted = RunFast(data, content, 220, "2 keydown up\n");
        const GameRun& run = scripted.run;
        const nlohmann::json& state = scripted.state;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t kill = run.Find("event EnemyBeKilled");
        ASSERT_NE(kill, std::string::npos) << run.output;
        const size_t tip = run.output.find("event SetEnemyTip", kill);
        const size_t untip = run.output.find("event RemoveEnemyTip", kill);
        EXPECT_EQ(tip < untip, c.hears) << run.output;
        if (!c.hears) continue;

        // Eleven seconds in: at the body, searching, the player long gone up the map.
        EXPECT_EQ(state["map"]["kills"], 1);
        EXPECT_EQ(state["health"], 10) << "the player stayed out of its sight";
        const nlohmann::json& guards = state["map"]["guards"];
        ASSERT_EQ(guards.size(), 2u);
        EXPECT_EQ(guards[0]["name"], "Guard_01");
        EXPECT_EQ(guards[0]["state"], "Search");
        const nlohmann::json& body = guards[1]["position"];
        EXPECT_LT(Distance(guards[0]["position"], body[0].get<float>(), body[2].get<float>()), 0.5f)
            << guards;

        // Twenty seconds in: the search is over and it stands where it started.
        TempFolder later;
        scripted = RunFast(later, CraftFirstMap(later, craft), 400, "2 keydown up\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t lastUntip = run.output.rfind("event RemoveEnemyTip");
        ASSERT_NE(lastUntip, std::string::npos) << run.output;
        EXPECT_GT(lastUntip, run.output.rfind("event SetEnemyTip")) << run.output;
        const nlohmann::json& home = state["map"]["guards"][0];
        EXPECT_EQ(home["state"], "Idle");
        EXPECT_LT(Distance(home["position"], c.x, -0.5f), 0.1f) << home;
    }
}

// The first map's stationary guard turned round to face the stairs the player comes up. Within
// its four units the player is seen and shot once, then steps back out of reach (lost 4.1 units
// below it) and off to the corner of the start hall. The guard walks to the edge of its sight
// in the direction it last saw them, exactly four units down, not to where they were lost,
// looks round there for five seconds without finding them, and walks home.
TEST(Guards, AGuardThatLosesThePlayerTracesToTheEdgeOfItsSightSearchesAndGoesHome) {
    struct Moment {
        const char* name;
        int frames;  // 50 ms each
        const char* state;
        float nearZ, farZ;  // the guard's z lies between them; it keeps to x = 0
    };
    const Moment moments[] = {{"the shot", 55, "Attack", -0.45f, -0.55f},
                              {"on the way", 90, "Trace", -0.6f, -4.4f},
                              {"looking round", 150, "Search", -4.45f, -4.55f},
                              {"home again", 260, "Idle", -0.45f, -0.55f}};
    const std::string script =
        "2 keydown up\n2.7 keyup up\n2.7 keydown down\n3.3 keyup down\n"
        "3.3 keydown left\n4 keyup left\n";
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        TempFolder data;
        const std::string content = CraftFirstMap(data, [](nlohmann::json& map) {
            nlohmann::json* guard = MapObject(map, "Guard_02");
            ASSERT_NE(guard, nullptr);
            (*guard)["rotation"] = {0, 180, 0};
        });
        const auto [run, state] = RunFast(data, content, m.frames, script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t shot = run.Find("event PlayerBeAttack");
        ASSERT_NE(shot, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("event PlayerBeAttack", shot + 1), std::string::npos)
            << "one shot only: " << run.output;
        EXPECT_EQ(state["health"], 9);
        const nlohmann::json& guard = state["map"]["guards"][1];
        ASSERT_EQ(guard["name"], "Guard_02");
        EXPECT_EQ(guard["state"], m.state);
        const float x = guard["position"][0], z = guard["position"][2];
        EXPECT_NEAR(x, 0.f, 0.05f) << guard;
        EXPECT_LT(z, m.nearZ) << guard;
        EXPECT_GT(z, m.farZ) << guard;
        if (m.frames < 260) continue;
        // Its marker came with the trace and went when the search gave up.
        const size_t tip = run.output.find("event SetEnemyTip", shot);
        const size_t untip = run.output.rfind("event RemoveEnemyTip");
        EXPECT_LT(tip, untip) << run.output;
        EXPECT_GT(untip, run.output.rfind("event SetEnemyTip")) << run.output;
    }
}

}  // namespace
