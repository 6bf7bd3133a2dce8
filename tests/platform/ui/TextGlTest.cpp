#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlFixture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/TextFonts.h"
#include "platform/ui/TextGenerator.h"

using namespace nk;
using namespace nk::test;

namespace {

// The reference resolution, one pixel per canvas unit: what a designer sees at 750x1330.
constexpr int kWidth = Window::kDesignWidth, kHeight = Window::kDesignHeight;
const Color kKill = Color::Hex(0xe192ff);

class TextOnScreen : public GlFixture<kWidth, kHeight> {
protected:
    void SetUp() override {
        NK_REQUIRE_TEXT_FONTS();
        GlFixture::SetUp();
        if (IsSkipped()) return;
        settings.font = &TextFonts::Get().stack;
    }

    // Sets `text` in the rectangle at `origin` and returns the range of its quads.
    std::pair<size_t, size_t> Add(std::string_view text, Vec2 origin, Vec2 size) {
        generator.Generate(text, settings, size, quads);
        const size_t first = render->canvas().size();
        for (CanvasQuad quad : quads) {
            for (Vec2& corner : quad.corners) corner += origin;
            render->canvas().Add(quad);
        }
        return {first, render->canvas().size()};
    }

    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
    // The brightest pixel under a quad, by its green channel (all sample colours have one).
    const uint8_t* Brightest(const CanvasQuad& quad) const {
        const uint8_t* best =
            At(static_cast<int>(quad.corners[0].x), static_cast<int>(quad.corners[0].y));
        for (int y = static_cast<int>(quad.corners[0].y); y < quad.corners[1].y; ++y)
            for (int x = static_cast<int>(quad.corners[0].x); x < quad.corners[2].x; ++x)
                if (At(x, y)[1] > best[1]) best = At(x, y);
        return best;
    }

    GlyphCache cache;
    TextGenerator generator{cache};
    TextSettings settings;
    std::vector<CanvasQuad> quads;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(TextOnScreen, TheSmallestTextStaysCrispAtTheReferenceResolution) {
    settings.fontSize = 48;
    settings.alignment = TextAnchor::UpperCenter;
    Add("Nightknife", {0, 1230}, {750, 70});

    settings.fontSize = 20;
    settings.alignment = TextAnchor::UpperLeft;
    const auto latin = Add("Level 12    Money 3450    Time 01:45", {40, 1150}, {670, 30});
    const auto chinese = Add("加载中… 关卡 12  金币 3450", {40, 1110}, {670, 30});
    const auto kills = Add("Kills <color=#e192ff>3</color>/10   连杀 <color=#ff5050>x2</color>",
                           {40, 1070}, {670, 30});
    Add("Stay out of the guards' view cones. Knife them from behind, then reach the portal "
        "before time runs out. 躲开守卫的视线，从背后出手，在时间用完之前到达传送门。",
        {40, 850}, {400, 200});
    settings.alignment = TextAnchor::MiddleCenter;
    settings.fontSize = 28;
    Add("<color=#ffd24a>SOULD OUT</color>", {450, 850}, {260, 200});
    const std::vector<CanvasQuad> drawn = render->canvas().quads();

    engine->Frame(1.f / 60);
    ASSERT_TRUE(render->ReadPixels(pixels, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    if (const char* shot = std::getenv("NK_TEXT_SCREENSHOT")) render->SavePng(shot);

    // Whole-pixel placement keeps a stem of every 20-unit glyph at full strength: a blurred
    // line would peak well below white.
    for (auto range : {latin, chinese})
        for (size_t i = range.first; i < range.second; ++i)
            EXPECT_GE(Brightest(drawn[i])[1], 240) << "glyph " << i - range.first;

    // The kill count draws in its tag's colour, the words around it in the text's white.
    const uint8_t* three = Brightest(drawn[kills.first + 5]);
    EXPECT_NEAR(three[0], kKill.r * 255, 2);
    EXPECT_NEAR(three[1], kKill.g * 255, 2);
    EXPECT_NEAR(three[2], kKill.b * 255, 2);
    const uint8_t* k = Brightest(drawn[kills.first]);
    EXPECT_EQ(k[0], k[2]);

    // Between the lines and beside the paragraph the frame stays black.
    for (Vec2 empty : {Vec2{20, 1140}, Vec2{445, 900}, Vec2{375, 600}})
        EXPECT_EQ(At(static_cast<int>(empty.x), static_cast<int>(empty.y))[1], 0) << empty.y;
}

}  // namespace
