#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/render/Texture.h"

using namespace nk;

namespace {

nlohmann::json ReadReport(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Panels, StartUpEndsOnTheLoadingPanelAfterTheLoginPanelHandsOver) {
    TempFolder data;
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame(
        {"--headless", "--frames", "60", "--data-dir", data.str(), "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("LoginPanel: entering the game, over to LoadingPanel")) << run.output;
    EXPECT_EQ(ReadReport(report)["panels"], nlohmann::json::array({"LoadingPanel"}));
}

TEST(Panels, EveryPanelPreviewOpensThroughTheUIManager) {
    // The login panel hands over the moment it opens, in a preview as in the game.
    for (const char* panel : {"LoadingPanel", "LoginPanel"}) {
        TempFolder data;
        std::string report = (data.path() / "state.json").string();
        GameRun run = RunGame({"--headless", "--frames", "10", "--data-dir", data.str(),
                               "--preview", panel, "--report-state", report});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        EXPECT_EQ(ReadReport(report)["panels"], nlohmann::json::array({"LoadingPanel"})) << panel;
    }
}

// The boot screen drawn: the bar's frame, and the language art (the chosen language is
// the login scene's CN) over the panel's dark background.
TEST(Panels, ABootScreenshotDrawsTheLoadingPanelWithItsBarAndArt) {
    TempFolder data;
    std::string png = (data.path() / "boot.png").string();
    GameRun run = RunGame({"--frames", "120", "--data-dir", data.str(), "--screenshot", png});
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::shared_ptr<Texture> shot = Texture::Load(png);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 750);

    // The bar: 600 x 48 units, its centre 280 units above the bottom edge; the frame's rim
    // is #3340a8.
    Color rim = shot->GetPixel(375, 280 + 24 - 2);
    EXPECT_NEAR(rim.r, 0x33 / 255.f, 0.02f);
    EXPECT_NEAR(rim.g, 0x40 / 255.f, 0.02f);
    EXPECT_NEAR(rim.b, 0xa8 / 255.f, 0.02f);
    // White lettering in the label's box above the bar and in the logo's box.
    auto whitePixels = [&](int left, int bottom, int width, int height) {
        int count = 0;
        for (int y = bottom; y < bottom + height; ++y)
            for (int x = left; x < left + width; ++x) {
                Color c = shot->GetPixel(x, y);
                if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++count;
            }
        return count;
    };
    EXPECT_GT(whitePixels(255, 324, 240, 60), 300) << "the loading label";
    EXPECT_GT(whitePixels(95, 770, 560, 150), 2000) << "the logo";
    // The percentage under the bar: a few per cent after two seconds, in white glyphs.
    EXPECT_GT(whitePixels(255, 216, 240, 50), 100) << "the percentage";
}

}  // namespace
