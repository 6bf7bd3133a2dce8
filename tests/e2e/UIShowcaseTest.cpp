/*
 * Runs the game in preview mode on the UIShowcase template with a scripted tap on the third tab,
 * then checks pixels of the screenshot. The expected colours are not written here: Node finds a
 * tab or its check in the template JSON and ImageColor reads the colour from it. Positions and the
 * canvas size are fixed numbers, so a change of layout has to be carried over by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/render/Texture.h"
#include "platform/render/TexturePattern.h"

using namespace nk;

namespace {

// The template node at `path` below the root ("Canvas/Tabs/Tab3").
const nlohmann::json* Node(const nlohmann::json& root, const std::string& path) {
    const nlohmann::json* node = &root;
    size_t start = 0;
    // One name is taken per pass: for "Canvas/Tabs/Tab3" start goes 0, 7, 12, and the last name,
    // with no slash after it, ends the loop. A name without a match makes node null, which the
    // caller must check.
    while (node && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? slash : slash - start);
        const nlohmann::json* next = nullptr;
        for (const auto& child : (*node)["children"])
            if (child.value("name", "") == name) next = &child;
        node = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

Color ImageColor(const nlohmann::json& node) {
    Color c;
    for (const auto& component : node["components"])
        if (component["type"] == "Image") {
            EXPECT_TRUE(TexturePattern::ParseColor(component["fields"]["color"], c));
        }
    return c;
}

TEST(UIShowcase, AScriptedTapTurnsTheTappedTabOnAndTheFirstOff) {
    nlohmann::json showcase =
        ReadJson(std::string(NK_SOURCE_DIR) + "/content/templates/showcase/UIShowcase.json");
    ASSERT_FALSE(showcase.is_discarded());
    const nlohmann::json* tab = Node(showcase, "Canvas/Tabs/Tab1");
    const nlohmann::json* check = Node(showcase, "Canvas/Tabs/Tab3/Check");
    ASSERT_TRUE(tab && check);

    TempFolder folder;
    std::string png = (folder.path() / "ui.png").string();
    std::string script = (folder.path() / "taps.txt").string();
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << "0.05 tap UIShowcase(Clone)/Canvas/Tabs/Tab3\n";
    GameRun run = RunGame({"--preview", "UIShowcase", "--input", script, "--screenshot", png,
                           "--frames", "30", "--data-dir", folder.str()});
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    EXPECT_FALSE(run.Contains("not on screen")) << run.output;
    std::shared_ptr<Texture> shot = Texture::Load(png);
    ASSERT_NE(shot, nullptr);
    // The reads below use canvas units as pixel positions, which needs this width.
    ASSERT_EQ(shot->width(), 750);

    // The tabs sit 330 units below the top edge, 220 apart around the middle; the screenshot
    // is the canvas, bottom row first. Each is read 60 units left of its centre, inside the
    // 150-unit check but clear of the tab's label.
    auto expectAt = [&](int x, Color want, const char* what) {
        // Row 1000 from the bottom; the tolerance of 0.02 is about five of 255 colour steps.
        Color got = shot->GetPixel(x, 1330 - 330);
        EXPECT_NEAR(got.r, want.r, 0.02f) << what;
        EXPECT_NEAR(got.g, want.g, 0.02f) << what;
        EXPECT_NEAR(got.b, want.b, 0.02f) << what;
    };
    expectAt(375 + 220 - 60, ImageColor(*check), "the tapped tab shows its check");
    // Column 95: the tab's own colour here means that its check no longer covers it.
    expectAt(375 - 220 - 60, ImageColor(*tab), "the first tab's check is hidden");
}

}  // namespace
