/*
 * Checks the cache that rasterises glyphs into shared texture pages: what counts as the same
 * glyph, where its pixels land, how pages fill, and when a changed page is applied. Glyphs are
 * asked for by font, character and size, and their texture coordinates are turned back into page
 * pixels to inspect the result. Adding a glyph and applying the pages are separate steps; the
 * engine performs the second during its frame. The tests depend on the text fonts being available.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/TextFonts.h"

using namespace nk;
using namespace nk::test;

namespace {

// A rectangle in page pixels, with x1 and y1 exclusive: its width is x1 - x0.
struct PixelRect {
    int x0, y0, x1, y1;
};

// Texture coordinates run from 0 to 1 across the page. Rounding, not truncating, recovers the
// whole pixel when float error turns 21 into 20.99999.
PixelRect InPage(const Glyph& glyph, int pageSize) {
    return {static_cast<int>(std::lround(glyph.uvMin.x * pageSize)),
            static_cast<int>(std::lround(glyph.uvMin.y * pageSize)),
            static_cast<int>(std::lround(glyph.uvMax.x * pageSize)),
            static_cast<int>(std::lround(glyph.uvMax.y * pageSize))};
}

TEST(GlyphCache, AGlyphIsRasterisedOncePerFontAndSize) {
    NK_REQUIRE_TEXT_FONTS();
    const TextFonts& fonts = TextFonts::Get();
    GlyphCache cache;
    const Glyph& first = cache.Get(fonts.latin, U'A', 20);
    const Glyph& again = cache.Get(fonts.latin, U'A', 20);
    // Compares addresses: the second request must return the stored glyph itself, not an equal
    // one.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(cache.rasterCount(), 1);

    cache.Get(fonts.latin, U'A', 40);
    cache.Get(fonts.chinese, U'A', 20);
    EXPECT_EQ(cache.rasterCount(), 3);
    // A space has an advance and nothing to draw.
    const Glyph& space = cache.Get(fonts.latin, U' ', 20);
    EXPECT_EQ(space.texture, nullptr);
    EXPECT_GT(space.advance, 4);
    EXPECT_EQ(cache.rasterCount(), 3);
    // The space is cached like the others, making four glyphs, but needed no raster, so the raster
    // count stays at three.
    EXPECT_EQ(cache.glyphCount(), 4u);
}

TEST(GlyphCache, RastersLandUprightInTheirRectangle) {
    NK_REQUIRE_TEXT_FONTS();
    GlyphCache cache;
    const Glyph& t = cache.Get(TextFonts::Get().latin, U'T', 40);
    ASSERT_NE(t.texture, nullptr);
    const PixelRect r = InPage(t, cache.pageSize());
    // The size in pixels equals the page rectangle, so the glyph is drawn at one texel per pixel.
    EXPECT_EQ(r.x1 - r.x0, t.size.x);
    EXPECT_EQ(r.y1 - r.y0, t.size.y);
    // The T's bar is its top row; pages keep the bottom row first, so it is the last row.
    auto rowInk = [&](int y) {
        int ink = 0;
        // Pages hold one byte of coverage per pixel, row after row.
        for (int x = r.x0; x < r.x1; ++x) ink += t.texture->pixels()[y * cache.pageSize() + x];
        return ink;
    };
    // Samples one row in from each edge, as the outermost rows may be only partly covered. The bar
    // is wide and the stem narrow, hence the factor of three.
    EXPECT_GT(rowInk(r.y1 - 2), 3 * rowInk(r.y0 + 1));
    // Its feet stand on the baseline, the bar at about the cap height above it.
    EXPECT_NEAR(t.offset.y, 0, 1);
    // 40 * 0.73 = 29.2 pixels, with two pixels of tolerance.
    EXPECT_NEAR(t.offset.y + t.size.y, 40 * 0.73f, 2);
}

TEST(GlyphCache, ThousandsOfChineseGlyphsFillPagesWithoutOverlap) {
    NK_REQUIRE_TEXT_FONTS();
    const TextFonts& fonts = TextFonts::Get();
    constexpr int kPage = 256;
    GlyphCache cache(kPage);
    // Holds pointers across thousands of later requests, so stored glyphs must not move as the
    // cache grows.
    std::vector<const Glyph*> glyphs;
    for (char32_t c = U'一'; c < U'一' + 3000; ++c)
        glyphs.push_back(&cache.Get(fonts.chinese, c, 20));
    for (char32_t c = U'!'; c < U'~'; ++c) glyphs.push_back(&cache.Get(fonts.latin, c, 48));
    // 3000 Chinese and 93 Latin glyphs, all distinct and all with ink, make 3093 rasters.
    EXPECT_EQ(cache.rasterCount(), static_cast<int>(glyphs.size()));
    // About 130 glyphs of 20 px fit a 256 page.
    EXPECT_GT(cache.pageCount(), 20u);
    EXPECT_LT(cache.pageCount(), 40u);

    // One mark per pixel for each page, all starting at zero.
    std::map<const Texture*, std::vector<uint8_t>> used;
    for (size_t i = 0; i < cache.pageCount(); ++i)
        used[&cache.page(i)].assign(static_cast<size_t>(kPage) * kPage, 0);
    for (const Glyph* glyph : glyphs) {
        ASSERT_NE(glyph->texture, nullptr);
        // Must come before the lookup below, which would otherwise create an empty vector for an
        // unknown texture and index past its end.
        ASSERT_TRUE(used.count(glyph->texture));
        const PixelRect r = InPage(*glyph, kPage);
        // Keeps a free pixel at the left and bottom, and room for the gap at x1 and y1, so the
        // inclusive loops below stay inside the page. A glyph with x0 = 1 and x1 = 21 claims
        // columns 1 to 21, and its neighbour may start at 22.
        ASSERT_TRUE(r.x0 >= 1 && r.y0 >= 1 && r.x1 < kPage && r.y1 < kPage);
        std::vector<uint8_t>& marks = used[glyph->texture];
        // The rectangle and the gap right and above it belong to this glyph alone.
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                ASSERT_EQ(marks[y * kPage + x]++, 0) << x << "," << y;
    }
}

TEST(GlyphCache, PagesAreAppliedOnlyWhenGlyphsWereAdded) {
    NK_REQUIRE_TEXT_FONTS();
    GlyphCache cache;
    cache.Get(TextFonts::Get().latin, U'A', 20);
    // Taken after the glyph was written, so the following checks count applications only: one for
    // A, none for the repeated A, one more for B.
    const uint64_t written = cache.page(0).version();
    cache.ApplyChanges();
    EXPECT_EQ(cache.page(0).version(), written + 1);
    cache.Get(TextFonts::Get().latin, U'A', 20);
    cache.ApplyChanges();
    EXPECT_EQ(cache.page(0).version(), written + 1);
    cache.Get(TextFonts::Get().latin, U'B', 20);
    cache.ApplyChanges();
    EXPECT_EQ(cache.page(0).version(), written + 2);

    // The engine's cache applies what was added during the frame before it is drawn.
    Engine engine;
    GlyphCache& shared = engine.Use<GlyphCache>();
    EXPECT_EQ(&engine.Use<GlyphCache>(), &shared);
    // Added outside a frame and never applied by hand; the rise of one must come from the engine's
    // own frame.
    shared.Get(TextFonts::Get().latin, U'A', 20);
    const uint64_t measured = shared.page(0).version();
    engine.Frame(1.f / 60);
    EXPECT_EQ(shared.page(0).version(), measured + 1);
}

TEST(GlyphCache, AGlyphLargerThanAPageKeepsItsAdvanceAndDrawsNothing) {
    NK_REQUIRE_TEXT_FONTS();
    GlyphCache cache(64);
    const Glyph& big = cache.Get(TextFonts::Get().latin, U'W', 200);
    EXPECT_EQ(big.texture, nullptr);
    EXPECT_GT(big.advance, 150);
    // No page is opened for a glyph that can't fit, while its advance still lets text be laid out
    // around it.
    EXPECT_EQ(cache.pageCount(), 0u);
}

}  // namespace
