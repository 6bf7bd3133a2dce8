/*
 * Turns a text into glyph quads, working in pixels until the results are divided by pixelsPerUnit.
 * Layout runs the shared steps in a fixed order: the parsed characters fill chars_, PlaceGlyphs
 * turns them into placed_, and BreakLines cuts that into ranges in lines_. Generate then aligns
 * those lines and emits quads, while the two Preferred methods stop at measuring. The buffers
 * belong to the generator and each call overwrites them, so lineCount() reflects the latest call,
 * even one that only measured.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontStack.h"
#include "platform/ui/GlyphCache.h"

namespace nk {
namespace {
// Larger glyphs would not fit a cache page; the game's largest titles are far below this.
constexpr int kMaxPixelSize = 512;

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);  // supplementary ideographs
}

// Punctuation that must not start a line.
bool ClosesLine(char32_t c) {
    switch (c) {
        case U'，':
        case U'。':
        case U'、':
        case U'！':
        case U'？':
        case U'：':
        case U'；':
        case U'）':
        case U'」':
        case U'』':
        case U'》':
        case U'〉':
        case U'】':
        case U'…':
        case U'”':
        case U'’':
        case U'・':
        case U'ー':
            return true;
        default:
            return false;
    }
}
}  // namespace

bool TextGenerator::Layout(std::string_view text, const TextSettings& settings, bool wrap,
                           float wrapWidth) {
    placed_.clear();
    lines_.clear();
    // Both lists are already cleared, so without a font the previous text's lines are not left
    // behind.
    if (!settings.font || settings.font->empty()) return false;
    parser_.Parse(text, settings.color, settings.richText, chars_);

    // The floor keeps later divisions from hitting zero. Generate and the Preferred methods apply
    // the same one, so sizes convert back by the factor used here.
    const float ppu = std::max(settings.pixelsPerUnit, 0.01f);
    // Font size 20 at 1.5 pixels per unit gives 30 pixels; a minPixelSize of 36 raises that to 36,
    // and the text then takes more canvas units than its font size asks for.
    pixelSize_ = std::clamp(
        static_cast<int>(std::lround(std::max(settings.fontSize * ppu, settings.minPixelSize))), 1,
        kMaxPixelSize);
    // Line metrics come from the primary font alone, so a fallback glyph does not change the line
    // spacing.
    const Font& primary = settings.font->primary();
    const float em = static_cast<float>(pixelSize_);
    ascent_ = primary.ascent() * em;
    descent_ = primary.descent() * em;
    lineAdvance_ =
        (primary.ascent() + primary.descent() + primary.lineGap()) * em * settings.lineSpacing;

    PlaceGlyphs(settings);
    BreakLines(wrap, wrapWidth);
    return true;
}

void TextGenerator::PlaceGlyphs(const TextSettings& settings) {
    const Glyph* previous = nullptr;
    for (const TextChar& c : chars_) {
        if (c.codepoint == '\n') {
            placed_.push_back({c.codepoint, c.color, c.tagged, nullptr, 0});
            // Kerning must not reach across a line break.
            previous = nullptr;
            continue;
        }
        if (c.codepoint < 0x20) continue;  // other control characters take no room
        const std::shared_ptr<const Font>& font = settings.font->FontFor(c.codepoint);
        if (!font) continue;  // its font is on the way: nothing until it is in
        const Glyph& glyph = cache_.Get(font, c.codepoint, pixelSize_);
        float kern = 0;
        // Glyph indices mean something only within one font, so a pair from two fonts gets no
        // kerning.
        if (previous && previous->font == glyph.font)
            kern = glyph.font->Kerning(previous->index, glyph.index) * pixelSize_;
        placed_.push_back({c.codepoint, c.color, c.tagged, &glyph, kern});
        previous = &glyph;
    }
}

bool TextGenerator::CanBreakBefore(int i) const {
    const char32_t c = placed_[i].codepoint, before = placed_[i - 1].codepoint;
    // A closing mark stays with the character before it, but BreakLines still cuts there when the
    // line offers no earlier break.
    return (IsCjk(c) || IsCjk(before)) && !ClosesLine(c);
}

void TextGenerator::BreakLines(bool wrap, float wrapWidth) {
    const int count = static_cast<int>(placed_.size());
    if (count == 0) return;
    // The last place this line may end, where the next one would begin, and its width.
    int breakEnd = -1, breakNext = -1;
    float breakWidth = 0;
    int lineStart = 0;
    float pen = 0, visibleWidth = 0;
    auto endLine = [&](int end, float width, int next) {
        lines_.push_back({lineStart, end, width});
        lineStart = next;
        pen = visibleWidth = 0;
        breakEnd = -1;
    };

    int i = 0;
    while (i < count) {
        const Placed& c = placed_[i];
        if (c.codepoint == '\n') {
            endLine(i, visibleWidth, i + 1);
            ++i;
            continue;
        }
        const bool space = c.codepoint == ' ';
        // A glyph that wrapping moved to a line's start still holds kerning against the line
        // above, so it is ignored here, and Generate skips it likewise.
        const float advance = (i > lineStart ? c.kernBefore : 0) + c.glyph->advance;
        if (wrap && i > lineStart) {
            if (!space && CanBreakBefore(i)) {
                breakEnd = breakNext = i;
                breakWidth = visibleWidth;
            }
            // Spaces may hang past the edge: they vanish at the end of a line.
            if (!space && pen + advance > wrapWidth + 0.01f) {
                // With 10-pixel glyphs and a width of 50, "aaa bbb" overflows at the second b. The
                // break stored at the space ends the line at index 3 with width 30, and the next
                // begins at index 4.
                if (breakEnd >= 0) {
                    endLine(breakEnd, breakWidth, breakNext);
                } else {
                    // Since i is past lineStart, the line keeps at least one glyph and the loop
                    // advances even when a single glyph is wider than the limit.
                    endLine(i, visibleWidth, i);
                }
                while (lineStart < count && placed_[lineStart].codepoint == ' ') ++lineStart;
                i = lineStart;  // what moved to the new line is measured again from there
                continue;
            }
            if (space) {
                breakEnd = i;
                breakNext = i + 1;
                breakWidth = visibleWidth;
            }
        }
        pen += advance;
        if (!space) visibleWidth = pen;
        ++i;
    }
    // After a final '\n' this adds an empty line, which counts towards the height.
    lines_.push_back({lineStart, count, visibleWidth});
}

float TextGenerator::BlockHeight() const {
    if (lines_.empty()) return 0;
    return ascent_ + descent_ + lineAdvance_ * static_cast<float>(lines_.size() - 1);
}

void TextGenerator::Generate(std::string_view text, const TextSettings& settings, Vec2 size,
                             std::vector<CanvasQuad>& quads, std::vector<uint8_t>* tagged) {
    quads.clear();
    if (tagged) tagged->clear();
    const float ppu = std::max(settings.pixelsPerUnit, 0.01f);
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    if (!Layout(text, settings, wrap, size.x * ppu)) return;

    const int anchor = static_cast<int>(settings.alignment);
    // Relies on the enum's order: MiddleRight is 5, giving row 1 and column 2.
    const int row = anchor / 3, column = anchor % 3;  // upper/middle/lower, left/center/right
    const float width = size.x * ppu, height = size.y * ppu, block = BlockHeight();
    // The block's top edge, y up: a block of 40 in a height of 100 starts at 100, 70 or 40.
    const float top = row == 0 ? height : row == 1 ? (height + block) * 0.5f : block;

    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line& line = lines_[l];
        // Whole pixels for the baseline and each glyph's corner keep stems crisp.
        const float baseline = std::round(top - ascent_ - lineAdvance_ * static_cast<float>(l));
        const float left = column == 0   ? 0
                           : column == 1 ? (width - line.width) * 0.5f
                                         : width - line.width;
        float pen = 0;
        for (int i = line.begin; i < line.end; ++i) {
            const Placed& c = placed_[i];
            if (i > line.begin) pen += c.kernBefore;
            // Never null here, because BreakLines leaves each '\n' outside the line ranges.
            const Glyph& glyph = *c.glyph;
            if (glyph.texture) {
                // Only the drawn corner is rounded; pen keeps its fraction, so advances of 7.4
                // place corners at 0, 7 and 15 without the error building up.
                const Vec2 min{std::round(left + pen) + glyph.offset.x, baseline + glyph.offset.y};
                const Vec2 max = min + glyph.size;
                quads.push_back(CanvasQuad::Rect(min / ppu, max / ppu, c.color, glyph.texture,
                                                 glyph.uvMin, glyph.uvMax));
                // Pushed only together with a quad, so both lists share one index.
                if (tagged) tagged->push_back(c.tagged ? 1 : 0);
            }
            pen += glyph.advance;
        }
    }
    cache_.ApplyChanges();
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
    if (!Layout(text, settings, false, 0)) return 0;
    float widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    return widest / std::max(settings.pixelsPerUnit, 0.01f);
}

float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings,
                                     float width) {
    const float ppu = std::max(settings.pixelsPerUnit, 0.01f);
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    if (!Layout(text, settings, wrap, width * ppu)) return 0;
    return BlockHeight() / ppu;
}

}  // namespace nk
