#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/TextFonts.h"

using namespace nk;
using namespace nk::test;

namespace {

TEST(Font, LoadsAFileAndACollectionsFirstFace) {
    NK_REQUIRE_TEXT_FONTS();
    const TextFonts& fonts = TextFonts::Get();
    EXPECT_TRUE(fonts.latin->HasGlyph(U'A'));
    EXPECT_FALSE(fonts.latin->HasGlyph(U'加'));
    EXPECT_TRUE(fonts.chinese->HasGlyph(U'加'));
    // DejaVu Sans: ascender 1901 and descender 483 in 2048 units to the em.
    EXPECT_NEAR(fonts.latin->ascent(), 1901.f / 2048, 1e-4f);
    EXPECT_NEAR(fonts.latin->descent(), 483.f / 2048, 1e-4f);
    EXPECT_LT(fonts.latin->Kerning(fonts.latin->GlyphIndex(U'A'), fonts.latin->GlyphIndex(U'V')),
              0);
}

TEST(Font, RefusesWhatIsNotAFont) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    error.clear();
    EXPECT_EQ(Font::FromData({}, "empty", &error), nullptr);
    EXPECT_NE(error.find("empty"), std::string::npos);
    EXPECT_EQ(Font::FromData({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, "text"),
              nullptr);
    // Collection headers cut short of their face count, or of the first face's offset, and
    // one pointing past its end.
    EXPECT_EQ(Font::FromData({'t', 't', 'c', 'f', 0, 1, 0, 0}, "cut"), nullptr);
    EXPECT_EQ(Font::FromData({'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1}, "cut"), nullptr);
    EXPECT_EQ(Font::FromData({'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}, "far"),
              nullptr);
}

TEST(FontStack, EachCharacterComesFromTheFirstFontThatHasIt) {
    NK_REQUIRE_TEXT_FONTS();
    const TextFonts& fonts = TextFonts::Get();
    EXPECT_EQ(fonts.stack.FontFor(U'A'), fonts.latin);
    EXPECT_EQ(fonts.stack.FontFor(U'加'), fonts.chinese);
    EXPECT_EQ(fonts.stack.FontFor(U'中'), fonts.chinese);
    // In no font at all: the first font's missing-glyph box shows something is wrong.
    EXPECT_EQ(fonts.stack.FontFor(U'\U0010FFFD'), fonts.latin);

    FontStack chineseFirst{{fonts.chinese, nullptr, fonts.latin}};
    EXPECT_EQ(chineseFirst.fonts().size(), 2u);
    EXPECT_EQ(chineseFirst.FontFor(U'A'), fonts.chinese);
}

// A character none of the fonts holds asks for the fallback once and has no font until it
// is in; what arrives (or that nothing could) changes the generation texts lay out by.
TEST(FontStack, AFallbackIsAskedForOnceAndMissingCharactersWaitForIt) {
    NK_REQUIRE_TEXT_FONTS();
    const TextFonts& fonts = TextFonts::Get();
    struct Case {
        const char* what;
        std::shared_ptr<const Font> arrives;
        std::shared_ptr<const Font> drawsChinese;
    };
    for (const Case& c :
         {Case{"the font", fonts.chinese, fonts.chinese}, Case{"nothing", nullptr, fonts.latin}}) {
        SCOPED_TRACE(c.what);
        FontStack stack{{fonts.latin}};
        int asked = 0;
        stack.SetFallback([&] { ++asked; });
        EXPECT_EQ(stack.FontFor(U'A'), fonts.latin);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(stack.FontFor(U'加'), nullptr);
        EXPECT_EQ(stack.FontFor(U'中'), nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(stack.fallbackPending());

        const int generation = stack.generation();
        stack.AddFallback(c.arrives);
        EXPECT_NE(stack.generation(), generation);
        EXPECT_FALSE(stack.fallbackPending());
        EXPECT_EQ(stack.FontFor(U'加'), c.drawsChinese);
        EXPECT_EQ(stack.FontFor(U'\U0010FFFD'), fonts.latin);
        EXPECT_EQ(asked, 1);
    }
}

}  // namespace
