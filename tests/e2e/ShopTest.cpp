#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/render/Texture.h"

namespace {

const std::string kShop = "GameUI(Clone)/Canvas/Middle/ShopPanel(Clone)/Body/";
const std::string kUnlock = "GameUI(Clone)/Canvas/Middle/SkinUnlockPanel(Clone)/Body/";
const std::string kOpenShop = "2 tap GameUI(Clone)/Canvas/Low/MainPanel(Clone)/BtnShop\n";
// The shop's buttons sit at (-165, -500) and (165, -500) of its body.
const std::vector<float> kAdButtonPlace = {165, -500};

// A returning player's profile with `money`, the skins owned and the one worn.
void WriteProfile(const TempFolder& data, int money, const std::vector<int>& owned, int skin) {
    std::filesystem::create_directories(data.path() / "GameData");
    const nlohmann::json profile = {{"Uid", "7d3c1a52-0000-4000-8000-000000000001"},
                                    {"Token", nullptr},
                                    {"abType", 5},
                                    {"IsA", true},
                                    {"Currency", {{"curDict", {{"1", money}}}}},
                                    {"Level", 1},
                                    {"Node", 1},
                                    {"RandomLevel", 0},
                                    {"RandomCount", 0},
                                    {"RandomNode", 0},
                                    {"TempMoney", 0},
                                    {"TempScore", 0},
                                    {"Health", 10},
                                    {"skin", skin},
                                    {"unlockSkins", owned},
                                    {"skinProgress", 0.0},
                                    {"CreateTime", "2026-12-01T10:00:00+00:00"},
                                    {"LastLoginTime", "2026-12-01T10:00:00+00:00"},
                                    {"UserName", ""}};
    std::ofstream(data.path() / "GameData/data.typ") << profile.dump();
}

nlohmann::json SavedProfile(const TempFolder& data) {
    return ReadJson(data.path() / "GameData/data.typ");
}

int SavedMoney(const nlohmann::json& profile) {
    return profile["Currency"]["curDict"].value("1", 0);
}

// Buying takes the price, adds one random locked skin and leaves the worn one on; with too
// little money nothing changes and the ad button shakes (the run ends inside its shake).
TEST(Shop, TheBuyButtonSellsARandomLockedSkinAtTheRisingPrice) {
    struct Case {
        const char* name;
        int money;
        std::vector<int> owned;
        int moneyAfter;
        size_t ownedAfter;
        const char* priceAfter;
        bool buyUsable;
        bool adShakes;
    };
    const Case cases[] = {
        {"one owned, money equal to the price", 500, {1}, 0, 2, "$750", true, false},
        {"three owned pay 1000", 1200, {1, 2, 3}, 200, 4, "$1250", true, false},
        {"one short of the price", 499, {1}, 499, 1, "$500", true, true},
        {"the last skin",
         5000,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         2000,
         12,
         "SOULD OUT",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        WriteProfile(data, c.money, c.owned, 1);
        const auto [run, state] = RunScripted(data, kOpenShop + "3 tap " + kShop + "BtnUnlock\n",
                                              {"--headless", "--frames", "190"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel", "ShopPanel"}));
        const nlohmann::json profile = SavedProfile(data);
        EXPECT_EQ(SavedMoney(profile), c.moneyAfter);
        EXPECT_EQ(profile["unlockSkins"].size(), c.ownedAfter) << profile["unlockSkins"];
        EXPECT_EQ(profile["skin"], 1);
        EXPECT_EQ(state["shop"]["price"], c.priceAfter);
        EXPECT_EQ(state["shop"]["money"], "$" + std::to_string(c.moneyAfter));
        EXPECT_EQ(state["shop"]["buyUsable"], c.buyUsable);
        EXPECT_EQ(state["shop"]["adButton"] != nlohmann::json(kAdButtonPlace), c.adShakes)
            << state["shop"]["adButton"];
    }
}

// With every skin owned the greyed buy button takes no tap: the money stays.
TEST(Shop, EverySkinOwnedReadsSouldOutAndTheBuyButtonIsDead) {
    TempFolder data;
    WriteProfile(data, 9000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4);
    const auto [run, state] = RunScripted(data, kOpenShop + "3 tap " + kShop + "BtnUnlock\n",
                                          {"--headless", "--frames", "220"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(state["shop"]["price"], "SOULD OUT");
    EXPECT_EQ(state["shop"]["buyUsable"], false);
    EXPECT_EQ(state["shop"]["adButton"], nlohmann::json(kAdButtonPlace));
    EXPECT_EQ(SavedMoney(SavedProfile(data)), 9000);
}

// An owned tile puts its skin on the player and on the model table; a locked one does
// nothing.
TEST(Shop, PickingAnOwnedTileChangesTheWornSkinAndThePreview) {
    TempFolder data;
    WriteProfile(data, 0, {1, 3}, 1);
    const auto [run, state] = RunScripted(data,
                                          kOpenShop + "3 tap " + kShop +
                                              "TableGroup/TableItem_3\n"
                                              "3.5 tap " +
                                              kShop + "TableGroup/TableItem_5\n",
                                          {"--headless", "--frames", "260"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    EXPECT_EQ(state["skin"], 3);
    EXPECT_EQ(state["player"]["object"], "Player_03(Clone)");
    EXPECT_EQ(state["modelTable"]["model"], "Player_03(Clone)");
    EXPECT_EQ(state["modelTable"]["onTable"], true);
    EXPECT_EQ(SavedProfile(data)["skin"], 3);
}

// The ad button pays skin_ad_money for a video watched to the end, nothing for one cut short.
TEST(Shop, TheAdButtonPaysForAWatchedVideo) {
    struct Case {
        const char* name;
        const char* closeAt;
        int money;
    };
    for (const Case& c : {Case{"watched", "10", 150}, Case{"cut short", "6", 0}}) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        WriteProfile(data, 0, {1}, 1);
        const auto [run, state] = RunScripted(
            data,
            kOpenShop + "4 tap " + kShop + "BtnAd\n" + c.closeAt + " tap AdOverlay/Card/Close\n",
            {"--headless", "--mobile", "--frames", "700"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(SavedMoney(SavedProfile(data)), c.money);
        EXPECT_EQ(state["shop"]["money"], "$" + std::to_string(c.money));
    }
}

// "Get" after a watched video unlocks the offered skin and respawns the player in it; a video
// cut short leaves the panel open on its offer; "give up" closes it. Closing reopens the
// success panel, whose preview is the skin worn.
TEST(SkinUnlock, GetAfterAWatchedVideoPutsTheOfferedSkinOnThePlayer) {
    struct Case {
        const char* name;
        std::string script;
        bool granted;
        bool stillOpen;
    };
    const Case cases[] = {
        {"watched", "4 tap " + kUnlock + "BtnGet\n10 tap AdOverlay/Card/Close\n", true, false},
        {"cut short", "4 tap " + kUnlock + "BtnGet\n6 tap AdOverlay/Card/Close\n", false, true},
        {"given up", "4 tap " + kUnlock + "BtnGiveUp\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        WriteProfile(data, 0, {1, 2}, 1);
        const auto [run, state] = RunScripted(data, "2 skin-unlock\n" + c.script,
                                              {"--headless", "--mobile", "--frames", "700"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        const nlohmann::json profile = SavedProfile(data);
        const auto& owned = profile["unlockSkins"];
        const std::string preview = state["modelTable"]["model"];
        const std::string worn = state["player"]["object"];
        if (c.granted) {
            ASSERT_EQ(worn.rfind("Player_", 0), 0u) << worn;
            const int offeredId = std::stoi(worn.substr(7, 2));
            EXPECT_TRUE(offeredId != 1 && offeredId != 2) << worn;
            EXPECT_NE(std::find(owned.begin(), owned.end(), offeredId), owned.end()) << owned;
            EXPECT_EQ(profile["skin"], offeredId);
        } else {
            EXPECT_EQ(owned, nlohmann::json::array({1, 2}));
            EXPECT_EQ(profile["skin"], 1);
            EXPECT_EQ(worn, "Player_01(Clone)");
        }
        // Open, the panel previews its offer, a locked skin; closed, the success panel shows
        // the skin worn.
        if (c.stillOpen)
            EXPECT_TRUE(preview != "Player_01(Clone)" && preview != "Player_02(Clone)") << preview;
        else
            EXPECT_EQ(preview, worn);
        const nlohmann::json panels = state["panels"];
        auto open = [&](const char* name) {
            return std::find(panels.begin(), panels.end(), name) != panels.end();
        };
        EXPECT_EQ(open("SkinUnlockPanel"), c.stillOpen) << panels;
        EXPECT_EQ(open("SuccessPanel"), !c.stillOpen) << panels;
    }
}

// The previews show the model: the stage of each panel holds both its backdrop and the dark
// cloth of the character standing on it.
TEST(Shop, ScreenshotsOfBothPanelsShowTheModelOnTheStage) {
    struct Case {
        const char* name;
        std::string script;
        int stageX, stageY;  // the stage's centre, canvas units from the bottom-left
    };
    const Case cases[] = {
        {"shop", kOpenShop, 375, 665 + 295},
        {"skin unlock", "2 skin-unlock\n", 375, 665 + 20 + 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const std::string png = (data.path() / "shot.png").string();
        const auto [run, state] =
            RunScripted(data, c.script, {"--frames", "200", "--screenshot", png});
        if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
            GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::shared_ptr<nk::Texture> shot = nk::Texture::Load(png);
        ASSERT_NE(shot, nullptr);
        int backdrop = 0, dark = 0;
        for (int y = c.stageY - 150; y <= c.stageY + 150; y += 3)
            for (int x = c.stageX - 150; x <= c.stageX + 150; x += 3) {
                const nk::Color p = shot->GetPixel(x, y);
                // The table camera's backdrop is #dfe6ff.
                if (std::abs(p.r - 0xdf / 255.f) < 0.03f && std::abs(p.b - 1.f) < 0.03f) ++backdrop;
                if (p.r + p.g + p.b < 0.6f) ++dark;
            }
        EXPECT_GT(backdrop, 2000) << "the stage shows the table camera's texture";
        EXPECT_GT(dark, 150) << "a character stands on the table";
    }
}

}  // namespace
