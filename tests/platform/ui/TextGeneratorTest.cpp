#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/TextFonts.h"
#include "platform/ui/TextGenerator.h"
#include "support/AllocationCounter.h"

using namespace nk;
using namespace nk::test;

namespace {

// DejaVu Sans at 20 units: ascender 18.56, descender 4.72, so one line is 23.28 tall.
constexpr float kAscent = 20 * 1901.f / 2048, kDescent = 20 * 483.f / 2048;
constexpr float kLineHeight = kAscent + kDescent;

class TextLayout : public testing::Test {
protected:
    void SetUp() override {
        NK_REQUIRE_TEXT_FONTS();
        settings.font = &TextFonts::Get().stack;
        settings.fontSize = 20;
    }
    const std::vector<CanvasQuad>& Set(std::string_view text, Vec2 size) {
        generator.Generate(text, settings, size, quads);
        return quads;
    }
    // Where the pen stood for the glyph of quad i: its left edge less the glyph's bearing.
    float PenX(size_t i, char32_t c) const {
        return quads[i].corners[0].x - cache.Get(TextFonts::Get().stack.FontFor(c), c, 20).offset.x;
    }
    float Baseline(size_t i, char32_t c) const {
        return quads[i].corners[0].y - cache.Get(TextFonts::Get().stack.FontFor(c), c, 20).offset.y;
    }
    float Width(std::string_view text) { return generator.PreferredWidth(text, settings); }

    mutable GlyphCache cache;
    TextGenerator generator{cache};
    TextSettings settings;
    std::vector<CanvasQuad> quads;
};

TEST_F(TextLayout, AlignmentPlacesTheLineInEachOfNineSpots) {
    const Vec2 box{300, 200};
    const float width = Width("Hi");
    const float upper = std::round(200 - kAscent);
    const float middle = std::round((200 + kLineHeight) / 2 - kAscent);
    const float lower = std::round(kLineHeight - kAscent);
    struct Case {
        TextAnchor anchor;
        float left, baseline;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, upper},
        {TextAnchor::UpperCenter, (300 - width) / 2, upper},
        {TextAnchor::UpperRight, 300 - width, upper},
        {TextAnchor::MiddleLeft, 0, middle},
        {TextAnchor::MiddleCenter, (300 - width) / 2, middle},
        {TextAnchor::MiddleRight, 300 - width, middle},
        {TextAnchor::LowerLeft, 0, lower},
        {TextAnchor::LowerCenter, (300 - width) / 2, lower},
        {TextAnchor::LowerRight, 300 - width, lower},
    };
    for (const Case& c : cases) {
        settings.alignment = c.anchor;
        ASSERT_EQ(Set("Hi", box).size(), 2u);
        EXPECT_NEAR(PenX(0, U'H'), c.left, 0.51f) << static_cast<int>(c.anchor);
        EXPECT_EQ(Baseline(0, U'H'), c.baseline) << static_cast<int>(c.anchor);
        EXPECT_EQ(Baseline(1, U'i'), c.baseline);
    }
}

TEST_F(TextLayout, LatinWrapsAtSpacesAndCutsWordsLongerThanALine) {
    // Exactly as wide as the first two words: the third goes down, its space vanishes.
    const float twoWords = Width("aaa bbb");
    ASSERT_EQ(Set("aaa bbb ccc", {twoWords, 100}).size(), 9u);
    EXPECT_EQ(generator.lineCount(), 2);
    EXPECT_NEAR(PenX(6, U'c'), 0, 0.51f);
    const float lineAdvance = Baseline(0, U'a') - Baseline(6, U'c');
    EXPECT_NEAR(lineAdvance, kLineHeight, 1);
    EXPECT_NEAR(generator.PreferredHeight("aaa bbb ccc", settings, twoWords),
                kLineHeight + lineAdvance, 1);

    // Spaces may hang past the edge: many of them never push the next word down.
    Set("aaa bbb     ", {twoWords, 100});
    EXPECT_EQ(generator.lineCount(), 1);

    // One word wider than the line breaks where it no longer fits.
    const float fourLetters = Width("mmmm");
    Set("mmmmmmmmmm", {fourLetters + 1, 100});
    EXPECT_EQ(generator.lineCount(), 3);
    EXPECT_NEAR(PenX(4, U'm'), 0, 0.51f);
    EXPECT_NEAR(PenX(8, U'm'), 0, 0.51f);

    // Overflow keeps it on one line, past the right edge.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    Set("aaa bbb ccc", {twoWords, 100});
    EXPECT_EQ(generator.lineCount(), 1);
    EXPECT_GT(quads.back().corners[2].x, twoWords);
}

TEST_F(TextLayout, ChineseWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    const float three = Width("加载中");
    Set("加载中加载中加", {three + 1, 200});
    EXPECT_EQ(generator.lineCount(), 3);
    EXPECT_NEAR(PenX(3, U'加'), 0, 0.51f);
    EXPECT_LT(Baseline(3, U'加'), Baseline(0, U'加'));

    // The comma may not start a line, so the character before it goes down with it.
    Set("加载中，好", {three + 1, 200});
    EXPECT_EQ(generator.lineCount(), 2);
    EXPECT_NEAR(PenX(2, U'中'), 0, 0.51f);

    // Mixed: a Latin word stays whole beside Chinese.
    Set("加载Nightknife", {Width("加载Nightknife") - 1, 200});
    EXPECT_EQ(generator.lineCount(), 2);
    EXPECT_NEAR(PenX(2, U'N'), 0, 0.51f);
}

TEST_F(TextLayout, ExplicitBreaksAndLineSpacing) {
    settings.lineSpacing = 1.5f;
    Set("a\n\nb", {300, 200});
    EXPECT_EQ(generator.lineCount(), 3);
    EXPECT_NEAR(Baseline(0, U'a') - Baseline(1, U'b'), 2 * 1.5f * kLineHeight, 1);
    // Spaces after an explicit break are the designer's indent, not wrap leftovers.
    Set("a\n  a", {300, 200});
    EXPECT_NEAR(PenX(1, U'a'), 2 * cache.Get(TextFonts::Get().latin, U' ', 20).advance, 0.51f);

    EXPECT_NEAR(generator.PreferredHeight("a\n", settings, 300), kLineHeight + 1.5f * kLineHeight,
                0.01f);
    EXPECT_EQ(generator.PreferredHeight("", settings, 300), 0);
    EXPECT_EQ(generator.PreferredWidth("", settings), 0);
    EXPECT_NEAR(generator.PreferredWidth("ab\nabc\na", settings), Width("abc"), 1e-3f);
}

TEST_F(TextLayout, QuadsCarryRichColoursAndGlyphsFromTheFallbackFont) {
    settings.color = Color::White();
    Set("A<color=#ff0000>加</color>", {300, 100});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, Color::White());
    EXPECT_EQ(quads[1].color, Color(1, 0, 0, 1));

    // The Chinese glyph came from the CJK font: asking for it there rasterises nothing new.
    const int rasters = cache.rasterCount();
    const Glyph& jia = cache.Get(TextFonts::Get().chinese, U'加', 20);
    EXPECT_EQ(cache.rasterCount(), rasters);
    EXPECT_EQ(quads[1].texture, jia.texture);
    EXPECT_EQ(quads[1].uvs[0], jia.uvMin);
    EXPECT_EQ(quads[1].uvs[2], jia.uvMax);
    EXPECT_EQ(quads[1].corners[2].x - quads[1].corners[0].x, jia.size.x);
    // Generating handed the new glyphs to the GPU.
    EXPECT_GT(jia.texture->version(), 1u);
}

TEST_F(TextLayout, KerningPullsPairsTogether) {
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    const float av = Width("AV");
    const float a = Width("A"), v = Width("V");
    EXPECT_LT(av, a + v - 0.5f);
}

TEST_F(TextLayout, SharperRastersOnLargerScreensKeepTheSameLayout) {
    const float width = Width("Nightknife");
    settings.pixelsPerUnit = 2;
    EXPECT_NEAR(Width("Nightknife"), width, 1);
    const Glyph& big = cache.Get(TextFonts::Get().latin, U'N', 40);
    Set("N", {300, 100});
    EXPECT_EQ(quads[0].texture, big.texture);
    EXPECT_NEAR(quads[0].corners[2].y - quads[0].corners[0].y, big.size.y / 2, 1e-4f);
}

TEST_F(TextLayout, ARepeatedLayoutAllocatesNothing) {
    const std::string text =
        "<color=#e192ff>12</color>/30 Knife the guards from behind, 不要被看见。\n加载中…";
    Set(text, {400, 300});
    generator.PreferredWidth(text, settings);
    generator.PreferredHeight(text, settings, 400);
    const size_t count = quads.size();

    const long before = AllocationCount();
    for (int i = 0; i < 10; ++i) {
        Set(text, {400, 300});
        generator.PreferredWidth(text, settings);
        generator.PreferredHeight(text, settings, 400);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(quads.size(), count);
}

TEST_F(TextLayout, NoFontDrawsNothing) {
    settings.font = nullptr;
    quads.resize(3);
    Set("text", {100, 100});
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(generator.PreferredWidth("text", settings), 0);
}

}  // namespace
