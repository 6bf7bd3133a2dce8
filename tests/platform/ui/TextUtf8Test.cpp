/*
 * Runs DecodeUtf8 over valid, malformed and random bytes. Each call returns one code point and
 * moves pos past the bytes it used, so calling it until pos reaches the end decodes a whole
 * string. The table pins down how many replacement characters each kind of bad sequence gives, and
 * the random test checks progress and range at every step.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ui/TextUtf8.h"

using namespace nk;

namespace {

std::u32string DecodeAll(std::string_view text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size();) out += DecodeUtf8(text, pos);
    return out;
}

constexpr char32_t R = kReplacementCharacter;

TEST(TextUtf8, DecodesValidAndReplacesEveryKindOfBadSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A sequence that starts well and is then cut off gives one replacement: F0 9F before a new
    // lead byte is one, and E5 8A A0 then decodes as usual. When the second byte is already not
    // allowed, as in E0 80 AF, each byte gives its own. Literals such as "a\x80" "b" are split
    // because the hex escape would otherwise take in the b.
    const std::vector<Case> cases = {
        {"ascii", "Hi!", U"Hi!"},
        {"two, three and four bytes", "\xC3\xA9\xE5\x8A\xA0\xF0\x9F\x98\x80", U"é加😀"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"never a lead byte", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
        {"overlong two-byte slash", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four-byte", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"cut off at the end", "ok\xE5\x8A", {U'o', U'k', R}},
        {"cut off by ascii",
         "\xE5\x8A"
         "A",
         {R, U'A'}},
        {"cut off by a new lead", "\xF0\x9F\xE5\x8A\xA0", {R, U'加'}},
        {"nul is text", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
}

TEST(TextUtf8, RandomBytesAlwaysAdvanceAndStayInRange) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    size_t pos = 0, steps = 0;
    while (pos < bytes.size()) {
        const size_t before = pos;
        const char32_t c = DecodeUtf8(bytes, pos);
        // An ASSERT, because a call that did not advance would keep this loop running for ever.
        ASSERT_GT(pos, before);
        ASSERT_LE(pos, bytes.size());
        EXPECT_TRUE(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) << static_cast<int>(c);
        ++steps;
    }
    // A code point takes at most four bytes, so 4096 bytes need at least 1024 steps.
    EXPECT_GT(steps, 1000u);
}

}  // namespace
