#include <gtest/gtest.h>

#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CollectorServer.h"
#include "GameRun.h"
#include "ReportStore.h"

namespace {

const std::string kSuccess = "GameUI(Clone)/Canvas/Middle/SuccessPanel(Clone)/";
const std::string kFail = "GameUI(Clone)/Canvas/Middle/FailPanel(Clone)/";
// Up the first map: both guards are knifed from behind and the portal is reached at about six
// and a half seconds; the skin bar has filled a second later.
const std::string kWalkUp = "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n";
// A seed under which a guard's money falls across that walk.
const char* const kSeed = "1";

// A save on level 1 at `node` with `health` and the skin bar at `skinProgress`; the map table
// (group B) and the lighting are pinned so that the run does not depend on the draw of a fresh
// profile.
void WriteSave(const TempFolder& data, int node, int health, double skinProgress = 0) {
    std::filesystem::create_directories(data.path() / "GameData");
    const nlohmann::json save = {
        {"Uid", "e2e"}, {"abType", 5},        {"IsA", false},
        {"Level", 1},   {"Node", node},       {"Health", health},
        {"skin", 1},    {"unlockSkins", {1}}, {"skinProgress", skinProgress}};
    std::ofstream(data.path() / "GameData/data.typ") << save.dump();
}

// The rows of a shipped table.
nlohmann::json ShippedRows(const std::string& table) {
    return ReadJson(std::string(NK_CONTENT_DIR) + "/tables/" + table + ".json")["dataList"];
}

// The first map's second guard three steps in front of the start, facing it: it sees the player
// as soon as the level is up and shoots.
void TurnTheSecondGuardToTheStart(const std::filesystem::path& content) {
    EditJson(content / "templates/maps/Map_01.json", [](nlohmann::json& map) {
        nlohmann::json* guard = MapObject(map, "Guard_02");
        ASSERT_NE(guard, nullptr);
        (*guard)["position"] = {0, 0, -5.5};
        (*guard)["rotation"] = {0, 180, 0};
    });
}

// Crafted content: the revive countdown of `seconds`.
void SetFailTimer(const std::filesystem::path& content, int seconds) {
    EditJson(content / "tables/Global.json",
             [seconds](nlohmann::json& table) { table["dataList"][0]["fail_timer"] = seconds; });
}

// The attribution events of a run: those it sent, in order, to a collector standing in for the
// endpoint, then those still waiting in the data folder's backlog when it quit (a headless run
// may end before the last answer is in).
class AttributionEndpoint {
public:
    AttributionEndpoint() : server_(store_, {}) {
        const int port = server_.Start(0);
        ::setenv("NK_AF_ENDPOINT",
                 ("http://127.0.0.1:" + std::to_string(port) + "/attribution/{0}").c_str(), 1);
    }
    ~AttributionEndpoint() {
        ::unsetenv("NK_AF_ENDPOINT");
        server_.Stop();
    }
    std::vector<std::string> Events(const TempFolder& data) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(store_.db(), "SELECT body FROM posts ORDER BY id", -1, &statement,
                           nullptr);
        std::vector<std::string> names;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto body = nlohmann::json::parse(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), nullptr, false);
            if (body.is_object()) names.push_back(body.value("event_name", ""));
        }
        sqlite3_finalize(statement);
        const nlohmann::json backlog = ReadJson(data.path() / "attribution.json");
        if (backlog.is_object())
            for (const nlohmann::json& event : backlog.value("pending", nlohmann::json::array()))
                names.push_back(event.value("name", ""));
        return names;
    }

private:
    collector::ReportStore store_{":memory:"};
    collector::CollectorServer server_;
};

bool Sent(const std::vector<std::string>& events, const std::string& name) {
    return std::find(events.begin(), events.end(), name) != events.end();
}

// The end of level 1 (a single node): the success panel shows what the level made and fills the
// skin bar by a quarter. Nothing is paid while it is open; continue pays the level's money once,
// the ad button pays complete_ad_rate times when its video was watched (on a phone), and
// without an ad to show (a desktop) it changes nothing. The level's score is never multiplied.
TEST(ResultPanels, TheSuccessPanelPaysTheLevelOnceOrTimesTheAdRateAfterAWatchedAd) {
    struct Case {
        const char* name;
        std::string script;
        int frames;
        bool mobile;
        int rate;  // 0: not paid yet
        const char* panel;
        std::vector<std::string> events;
    };
    nlohmann::json map;
    for (const nlohmann::json& row : ShippedRows("ConfigMapB"))
        if (row["id"] == 101) map = row;
    ASSERT_TRUE(map.is_object());
    const int adRate = ShippedRows("Global")[0].value("complete_ad_rate", 0);
    ASSERT_GT(adRate, 1);
    const Case cases[] = {
        {"open", kWalkUp, 540, false, 0, "SuccessPanel", {}},
        {"continue",
         kWalkUp + "10.5 tap " + kSuccess + "BtnContinue\n",
         900,
         false,
         1,
         "MainPanel",
         {}},
        {"ad on a desktop",
         kWalkUp + "8.5 tap " + kSuccess + "BtnAd\n",
         600,
         false,
         0,
         "SuccessPanel",
         {}},
        {"open on a phone", kWalkUp, 540, true, 0, "SuccessPanel", {}},
        {"ad watched on a phone",
         kWalkUp + "8.5 tap " + kSuccess + "BtnAd\n14.5 tap AdOverlay/Card/Close\n",
         1140,
         true,
         adRate,
         "MainPanel",
         {"af_coin_trible_click", "af_coin_trible_success"}},
    };
    // What the level made, as the panel showed it: read on each kind of run, whose draws differ.
    int levelMoney[2] = {-1, -1};
    int levelScore[2] = {-1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttributionEndpoint endpoint;
        TempFolder data;
        WriteSave(data, 1, 10);
        std::vector<std::string> args = {"--headless", "--frames", std::to_string(c.frames),
                                         "--seed", kSeed};
        if (c.mobile) args.push_back("--mobile");
        const auto [run, state] = RunScripted(data, c.script, args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["panels"], nlohmann::json::array({c.panel}));
        EXPECT_EQ(state["skinProgress"], 0.25);
        if (c.rate == 0) {
            EXPECT_EQ(state["money"], 0);
            EXPECT_EQ(state["score"], 0);
            EXPECT_EQ(state["level"], 1);
            levelMoney[c.mobile] = state["map"]["nodeMoney"].get<int>() + map["money"].get<int>();
            levelScore[c.mobile] = state["map"]["nodeScore"].get<int>() + map["score"].get<int>();
            continue;
        }
        ASSERT_GT(levelMoney[c.mobile], map["money"].get<int>()) << "a pickup was taken";
        EXPECT_EQ(state["money"], c.rate * levelMoney[c.mobile]);
        EXPECT_EQ(state["score"], levelScore[c.mobile]);
        EXPECT_EQ(state["level"], 2);
        EXPECT_EQ(state["node"], 1);
        const std::vector<std::string> events = endpoint.Events(data);
        for (const std::string& name :
             {std::string("af_coin_trible_click"), std::string("af_coin_trible_success")})
            EXPECT_EQ(Sent(events, name), c.mobile) << name;
    }
}

// Three successful levels have filled the skin bar to three quarters: the fourth fills it. The
// full bar hands over to the skin unlock panel with the bar back at 0; "get" after a watched
// video puts the offered skin on the player at once, and the success panel comes back without
// advancing the bar again.
TEST(ResultPanels, TheFourthSuccessOpensTheSkinUnlockWhoseSkinThePlayerThenWears) {
    const std::string kUnlock = "GameUI(Clone)/Canvas/Middle/SkinUnlockPanel(Clone)/Body/";
    auto run = [](const TempFolder& data, int frames, const std::string& script) {
        return RunScripted(
            data, kWalkUp + script,
            {"--headless", "--mobile", "--frames", std::to_string(frames), "--seed", kSeed});
    };
    TempFolder data;
    WriteSave(data, 1, 10, 0.75);
    const auto [full, offered] = run(data, 600, "");
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_EQ(offered["panels"], nlohmann::json::array({"SkinUnlockPanel"}));
    EXPECT_EQ(offered["skinProgress"], 0);
    const std::string offer = offered["modelTable"]["model"];
    ASSERT_EQ(offer.rfind("Player_0", 0), 0u) << offer;
    EXPECT_NE(offer, "Player_01(Clone)") << "a locked skin is offered";

    TempFolder again;
    WriteSave(again, 1, 10, 0.75);
    const auto [got, state] =
        run(again, 1200, "10.5 tap " + kUnlock + "BtnGet\n17 tap AdOverlay/Card/Close\n");
    ASSERT_EQ(got.exitCode, 0) << got.output;
    EXPECT_FALSE(got.Contains("[error]")) << got.output;
    EXPECT_EQ(state["panels"], nlohmann::json::array({"SuccessPanel"}));
    EXPECT_EQ(state["skinProgress"], 0) << "shown again, not advanced";
    EXPECT_EQ(state["player"]["object"], offer) << "the same seed offers the same skin";
    EXPECT_EQ(state["modelTable"]["model"], offer);
    EXPECT_EQ(state["skin"], offer[8] - '0');
}

// A guard turned round to face the start shoots a player on two health points dead within the
// first second; the fail panel follows two seconds later with the tuning's fail_timer (made 4 s
// here) counting down. The skip and restart buttons belong to the phase after the countdown: a
// tap on skip before it ends finds nothing, one after it skips to level 2 (a desktop shows no
// video; the skip goes ahead whatever the video did), and restart (two seconds later still)
// starts the level again at node 1, here from node 2 of a level of two nodes.
TEST(ResultPanels, TheFailPanelCountsDownFromFailTimerThenSkipsOrRestarts) {
    struct Case {
        const char* name;
        int node;
        std::string script;
        const char* panel;
        int level;
        int nodeAfter;
    };
    const Case cases[] = {
        {"skip during the countdown", 1, "6.3 tap " + kFail + "BtnSkip\n", "FailPanel", 1, 1},
        {"skip after it", 1, "7.4 tap " + kFail + "BtnSkip\n", "MainPanel", 2, 1},
        {"restart", 2, "9.5 tap " + kFail + "BtnContinue\n", "MainPanel", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const std::filesystem::path content = CopyContent(data);
        SetFailTimer(content, 4);
        EditJson(content / "tables/ConfigLevel.json", [](nlohmann::json& table) {
            for (nlohmann::json& row : table["dataList"])
                if (row["id"] == 1) row["node_ids"] = {101, 101};
        });
        TurnTheSecondGuardToTheStart(content);
        WriteSave(data, c.node, 2);
        const auto [run, state] = RunScripted(data, c.script,
                                              {"--headless", "--frames", "210", "--dt", "0.05",
                                               "--fps", "400", "--content", content.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["panels"], nlohmann::json::array({c.panel}));
        EXPECT_EQ(state["level"], c.level);
        EXPECT_EQ(state["node"], c.nodeAfter);
        EXPECT_EQ(state["health"] == 0, c.panel == std::string("FailPanel")) << state["health"];
    }
}

// The same guard shoots a player on four health points who has set off to the left: they die
// off the start, the finger still down until after the HUD has gone. On a phone the revive's
// video is watched to its end, past the countdown's end; the player stands again on the start
// point with full health under the HUD. The guard that came up to the body is still about (the
// dead knife nobody), and the player knifes it as it passes the start; then it stands: the
// finger was lifted long ago, so it does not walk on to the left.
TEST(ResultPanels, ARevivedPlayerStandsOnTheStartWithFullHealthEvenAfterTheCountdown) {
    AttributionEndpoint endpoint;
    TempFolder data;
    const std::filesystem::path content = CopyContent(data);
    SetFailTimer(content, 4);
    TurnTheSecondGuardToTheStart(content);
    WriteSave(data, 1, 4);
    const std::string walkLeft =
        "1.5 down 375 300\n1.55 move 330 300\n1.6 move 290 300\n4.2 up 290 300\n";
    constexpr float kDt = 0.05f;
    auto run = [&](int frames, const std::string& script) {
        return RunScripted(data, walkLeft + script,
                           {"--headless", "--frames", std::to_string(frames), "--dt", "0.05",
                            "--mobile", "--content", content.string()});
    };
    const auto [dead, died] = run(100, "");
    ASSERT_EQ(dead.exitCode, 0) << dead.output;
    ASSERT_EQ(died["panels"], nlohmann::json::array({"FailPanel"}));
    ASSERT_NE(died["player"]["position"], died["map"]["startPoint"]) << "died off the start";

    const std::string revive = "4.5 tap " + kFail + "BtnKeep\n10 tap AdOverlay/Card/Close\n";
    const auto flat = [](const nlohmann::json& a, const nlohmann::json& b) {
        return std::hypot(a[0].get<float>() - b[0].get<float>(),
                          a[2].get<float>() - b[2].get<float>());
    };
    WriteSave(data, 1, 4);
    const auto [back, justBack] = run(201, revive);  // the frame after the video closed
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(justBack["panels"], nlohmann::json::array({"MainPanel"}));
    EXPECT_EQ(justBack["health"], 10);
    EXPECT_LE(flat(justBack["player"]["position"], justBack["map"]["startPoint"]), 6 * kDt + 1e-3f)
        << "a frame's run from the start";

    WriteSave(data, 1, 4);
    const auto [revived, state] = run(230, revive);
    ASSERT_EQ(revived.exitCode, 0) << revived.output;
    EXPECT_FALSE(revived.Contains("[error]")) << revived.output;
    EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
    EXPECT_EQ(state["health"], 10);
    EXPECT_EQ(state["map"]["kills"], 1);
    EXPECT_LT(flat(state["player"]["position"], state["map"]["startPoint"]), 2.f)
        << "it stands where it knifed the guard";
    EXPECT_EQ(state["level"], 1);
    const std::vector<std::string> events = endpoint.Events(data);
    EXPECT_TRUE(Sent(events, "af_res_click")) << events.size();
    EXPECT_TRUE(Sent(events, "af_res_success")) << events.size();
}

}  // namespace
