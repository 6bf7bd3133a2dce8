#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "GameRun.h"
#include "platform/render/Texture.h"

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

// The HUD fills a window of any portrait shape, so its controls sit elsewhere on the
// 750x1330 screen the input is measured in: a tap where the shop button shows on a 9:20
// phone (higher up the screen, or lower with a notch inset at the top) opens the shop
// there, and the same tap finds nothing on another shape.
TEST(Hud, ATapFindsTheShopButtonWhereTheWindowsShapePutsIt) {
    struct Case {
        int width, height, insetTop;  // pixels
        float y;                      // the tap at x 676
        bool opensShop;
    };
    for (const Case& c : {
             Case{360, 800, 0, 1180, true},    // the button's top quarter
             Case{750, 1330, 0, 1180, false},  // between the settings and the shop
             Case{360, 800, 40, 1100, true},   // 83 units lower under the notch
             Case{360, 800, 0, 1100, false},
         }) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string insets = std::to_string(c.insetTop) + ",0";
        SCOPED_TRACE(size + " insets " + insets + " y " + std::to_string(c.y));
        TempFolder data;
        const std::string tap = std::to_string(c.y);
        const auto [run, state] =
            RunScripted(data, "2 down 676 " + tap + "\n2.05 up 676 " + tap + "\n",
                        {"--headless", "--frames", "160", "--size", size, "--safe-insets", insets});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["screen"]["canvasArea"], nlohmann::json::array({0, 0, c.width, c.height}));
        EXPECT_EQ(state["screen"]["safeInsets"], nlohmann::json::array({0, c.insetTop, 0, 0}));
        EXPECT_EQ(state["panels"], c.opensShop ? nlohmann::json::array({"MainPanel", "ShopPanel"})
                                               : nlohmann::json::array({"MainPanel"}));
    }
}

// A 9:20 phone's picture is the whole window, and the HUD's top row sits at its top: the coin
// of the money counter, 64 units below the top edge and 64 from the left, is 31 pixels from
// each on a 360-pixel-wide screen.
TEST(Hud, AScreenshotOfATallPhoneIsTheWholeWindowWithTheHudAtItsTop) {
    TempFolder data;
    const std::string png = (data.path() / "hud.png").string();
    GameRun run = RunGame({"--seed", "1", "--frames", "120", "--size", "360x800", "--data-dir",
                           data.str(), "--screenshot", png});
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::shared_ptr<nk::Texture> shot = nk::Texture::Load(png);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 360);
    EXPECT_EQ(shot->height(), 800);
    const nk::Color coin = shot->GetPixel(31, 800 - 31);
    EXPECT_GT(coin.r, 0.8f) << coin.r << " " << coin.g << " " << coin.b;
    EXPECT_GT(coin.g, 0.6f) << coin.r << " " << coin.g << " " << coin.b;
    EXPECT_LT(coin.b, 0.4f) << coin.r << " " << coin.g << " " << coin.b;
}

}  // namespace

namespace {

// A new profile's first node: the finger drags up from two seconds and the hints follow the
// walk (the guard with its back to the stairs sneaked up on and knifed, then the patrol's
// cone) until the node is over; the profile keeps that it has been through them, so the
// next start on the same node shows none.
TEST(Hud, TheFirstNodesHintsFollowWhatThePlayerDoesAndShowOncePerProfile) {
    const std::string drag = "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n";
    struct Case {
        int frames;
        int hint;  // the current hint as the state report names it (0: none)
        bool done;
    };
    for (const Case& c : {Case{100, 11001, false}, Case{140, 11002, false}, Case{200, 11003, false},
                          Case{240, 11004, false}, Case{405, 0, true}}) {
        SCOPED_TRACE(c.frames);
        TempFolder data;
        const auto [run, state] =
            RunScripted(data, drag, {"--headless", "--frames", std::to_string(c.frames)});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(state["tutorial"], c.hint);
        EXPECT_EQ(state["tutorialDone"], c.done);
        if (!c.done) continue;
        const auto [again, later] = RunScripted(data, drag, {"--headless", "--frames", "140"});
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(later["level"], 1);
        EXPECT_EQ(later["node"], 1);
        EXPECT_EQ(later["tutorial"], 0) << "shown once per profile";
    }
}

}  // namespace
