/*
 * Feeds tagged strings to RichTextParser and compares the coloured characters it returns with
 * expected runs of text and colour. ExpectRuns flattens the runs into one colour per character,
 * the same shape as the parser's TextChar list. One parser and one output vector serve the whole
 * table, so characters left over from an earlier case would fail the next one. A second test
 * passes false for the rich-text flag and expects the same tags back as plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

using namespace nk;

namespace {

const Color kBase{1, 1, 1, 0.5f};  // half alpha shows how tag alphas combine with it
const Color kRed{1, 0, 0, 0.5f};
const Color kGreen{0, 1, 0, 0.5f};
const Color kKill = Color::Hex(0xe192ff, 0.5f);

struct Span {
    std::u32string text;
    Color color;
};

// Where one run ends and the next begins does not matter: two neighbouring runs of one colour
// compare the same as a single longer run.
void ExpectRuns(const std::vector<TextChar>& chars, const std::vector<Span>& runs,
                const std::string& name) {
    std::u32string text;
    std::vector<Color> colors;
    for (const Span& run : runs) {
        text += run.text;
        colors.insert(colors.end(), run.text.size(), run.color);
    }
    std::u32string got;
    for (const TextChar& c : chars) got += c.codepoint;
    // Equal text also means equal length, which keeps colors[i] in range below. A mismatch leaves
    // this helper, and the caller's loop still goes on to its next case.
    ASSERT_EQ(got, text) << name;
    for (size_t i = 0; i < chars.size(); ++i) {
        // The tolerance is finer than one step of a hex digit pair, 1/255 or about 0.0039, so a
        // channel that is off by one still fails.
        EXPECT_NEAR(chars[i].color.r, colors[i].r, 1e-3f) << name << " at " << i;
        EXPECT_NEAR(chars[i].color.g, colors[i].g, 1e-3f) << name << " at " << i;
        EXPECT_NEAR(chars[i].color.b, colors[i].b, 1e-3f) << name << " at " << i;
        EXPECT_NEAR(chars[i].color.a, colors[i].a, 1e-3f) << name << " at " << i;
    }
}

TEST(RichText, ColourTagsNestAndAnythingIncompleteStaysAsWritten) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Span> expected;
    };
    // In the alpha case 80 is 128 of 255, so the base alpha 0.5 becomes about 0.251. A close tag
    // pairs with the nearest open one, which is why an unclosed outer tag stays as text while the
    // inner pair still colours. In the last case the cut-off bytes become one U+FFFD, and the
    // close tag after them is still recognised.
    const std::vector<Case> cases = {
        {"plain", "abc", {{U"abc", kBase}}},
        {"one colour", "a<color=#ff0000>b</color>c", {{U"a", kBase}, {U"b", kRed}, {U"c", kBase}}},
        {"upper-case digits", "<color=#FF0000>b</color>", {{U"b", kRed}}},
        {"the kill counter", "<color=#e192ff>3</color>/10", {{U"3", kKill}, {U"/10", kBase}}},
        {"nested",
         "<color=#ff0000>r<color=#00ff00>g</color>r</color>w",
         {{U"r", kRed}, {U"g", kGreen}, {U"r", kRed}, {U"w", kBase}}},
        {"alpha digits scale the text's alpha",
         "<color=#00ff0080>g</color>",
         {{U"g", {0, 1, 0, 0.5f * 128 / 255}}}},
        {"chinese inside", "<color=#ff0000>加载中</color>", {{U"加载中", kRed}}},
        {"empty span", "a<color=#ff0000></color>b", {{U"ab", kBase}}},
        {"unclosed", "<color=#ff0000>red", {{U"<color=#ff0000>red", kBase}}},
        {"close without open", "a</color>b", {{U"a</color>b", kBase}}},
        {"unknown tags",
         "<b>bold</b> <size=40>x</size>",
         {{U"<b>bold</b> <size=40>x</size>", kBase}}},
        {"short colour", "<color=#ff00>x</color>", {{U"<color=#ff00>x</color>", kBase}}},
        {"not hex", "<color=#gg0000>x</color>", {{U"<color=#gg0000>x</color>", kBase}}},
        {"named colour", "<color=red>x</color>", {{U"<color=red>x</color>", kBase}}},
        {"no closing bracket", "<color=#ff0000", {{U"<color=#ff0000", kBase}}},
        {"unclosed outer, closed inner",
         "<color=#ff0000>a<color=#00ff00>b</color>",
         {{U"<color=#ff0000>a", kBase}, {U"b", kGreen}}},
        {"extra close after a pair",
         "<color=#ff0000>a</color></color>",
         {{U"a", kRed}, {U"</color>", kBase}}},
        {"bad bytes inside a span", "<color=#ff0000>\xE5\x8A</color>", {{U"\uFFFD", kRed}}},
    };
    RichTextParser parser;
    std::vector<TextChar> chars;
    for (const Case& c : cases) {
        parser.Parse(c.text, kBase, true, chars);
        ExpectRuns(chars, c.expected, c.name);
    }
}

TEST(RichText, WithoutRichTextTagsAreText) {
    RichTextParser parser;
    std::vector<TextChar> chars;
    parser.Parse("<color=#ff0000>a</color>", kBase, false, chars);
    ExpectRuns(chars, {{U"<color=#ff0000>a</color>", kBase}}, "rich text off");
}

}  // namespace
