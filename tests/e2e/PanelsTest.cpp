#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/render/Texture.h"

using namespace nk;

namespace {

// A second in, the level has loaded and the HUD waits under the full bar, which leaves a
// second later.
TEST(Panels, StartUpEndsOnTheLoadingPanelOverTheHudAfterTheLoginPanelHandsOver) {
    TempFolder data;
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame(
        {"--headless", "--frames", "60", "--data-dir", data.str(), "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("LoginPanel: entering the game, over to LoadingPanel")) << run.output;
    EXPECT_EQ(ReadJson(report)["panels"], nlohmann::json::array({"MainPanel", "LoadingPanel"}));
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
        EXPECT_EQ(ReadJson(report)["panels"], nlohmann::json::array({"LoadingPanel"})) << panel;
    }
}

// Where the boot screen draws its parts, in pixels of the 750 x 1330 screenshot from the
// bottom-left corner.
struct Box {
    int left, bottom, width, height;
};
constexpr Box kLogo{95, 770, 560, 150};
constexpr Box kLabel{255, 324, 240, 60};
constexpr Box kPercent{255, 216, 240, 50};
// The guard in the background picture's top corner.
constexpr Box kGuard{610, 1120, 70, 70};

bool IsWhite(const Texture& shot, int x, int y) {
    Color c = shot.GetPixel(x, y);
    return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}

int WhitePixels(const Texture& shot, Box box) {
    int count = 0;
    for (int y = box.bottom; y < box.bottom + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x) count += IsWhite(shot, x, y);
    return count;
}

int BluePixels(const Texture& shot, Box box) {
    int count = 0;
    for (int y = box.bottom; y < box.bottom + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x) {
            Color c = shot.GetPixel(x, y);
            count += c.b > 0.6f && c.r < 0.35f;
        }
    return count;
}

// Pixels of the box that are white in one screenshot and not in the other.
int DifferentPixels(const Texture& a, const Texture& b, Box box) {
    int count = 0;
    for (int y = box.bottom; y < box.bottom + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x)
            count += IsWhite(a, x, y) != IsWhite(b, x, y);
    return count;
}

// The boot screen half a second in (the level has loaded under it by then, and the
// loading panel leaves a second later), with the login scene's start-up language set to
// `language`; null (with `skip` set) where no GLES context can render it.
std::shared_ptr<Texture> BootScreenshot(const TempFolder& data, const std::string& language,
                                        bool& skip) {
    std::filesystem::path content = CopyContent(data, "content-" + language);
    EditJson(content / "scenes/LoginScene.json", [&](nlohmann::json& login) {
        for (nlohmann::json& component : login["objects"][0]["components"])
            if (component["type"] == "GameInit") component["fields"]["Language"] = language;
    });

    std::string png = (data.path() / ("boot-" + language + ".png")).string();
    GameRun run = RunGame({"--frames", "30", "--data-dir", data.str(), "--content",
                           content.string(), "--screenshot", png});
    skip = run.exitCode != 0 && run.Contains("cannot render the screenshot");
    EXPECT_TRUE(skip || run.exitCode == 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    return skip ? nullptr : Texture::Load(png);
}

// The boot screen drawn: the background picture, the bar's frame, the percentage, and the
// logo and "LOADING..." pictures in the language start-up chose.
TEST(Panels, ABootScreenshotDrawsTheBarThePercentageAndTheArtInTheStartUpLanguage) {
    TempFolder data;
    std::map<std::string, std::shared_ptr<Texture>> shots;
    for (const char* language : {"CN", "EN"}) {
        bool skip = false;
        std::shared_ptr<Texture> shot = BootScreenshot(data, language, skip);
        if (skip) GTEST_SKIP() << "no GLES context for the offscreen screenshot";
        ASSERT_NE(shot, nullptr) << language;
        ASSERT_EQ(shot->width(), 750);

        // The bar: 600 x 48 units, its centre 280 units above the bottom edge; the frame's
        // rim is #3340a8.
        Color rim = shot->GetPixel(375, 280 + 24 - 2);
        EXPECT_NEAR(rim.r, 0x33 / 255.f, 0.02f) << language;
        EXPECT_NEAR(rim.g, 0x40 / 255.f, 0.02f) << language;
        EXPECT_NEAR(rim.b, 0xa8 / 255.f, 0.02f) << language;
        EXPECT_GT(WhitePixels(*shot, kLogo), 2000) << language << ": the logo";
        EXPECT_GT(WhitePixels(*shot, kLabel), 300) << language << ": the loading label";
        // The percentage, in white glyphs.
        EXPECT_GT(WhitePixels(*shot, kPercent), 100) << language << ": the percentage";
        EXPECT_GT(BluePixels(*shot, kGuard), 500) << language << ": the background picture";
        shots[language] = shot;
    }
    // The art of each language is its own: the letters of the two logos and labels differ.
    EXPECT_GT(DifferentPixels(*shots["CN"], *shots["EN"], kLogo), 2000);
    EXPECT_GT(DifferentPixels(*shots["CN"], *shots["EN"], kLabel), 300);
}

}  // namespace
