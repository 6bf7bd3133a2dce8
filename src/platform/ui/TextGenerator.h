#pragma once
// Sets a text in a rectangle: rich-text colours, font fallback, explicit and wrapped line
// breaks, alignment and line spacing; the result is one canvas quad per visible glyph in
// the rectangle's own space (origin bottom-left, y up, canvas units), textured from the
// glyph cache's pages. Latin wraps at spaces, Chinese and other CJK text between any two
// characters (never before closing punctuation); a word longer than a line is cut where it
// overflows; control characters other than '\n' take no room. A generator keeps its
// buffers between calls, so setting a text whose glyphs are cached allocates nothing; keep
// one per text that changes often.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/render/CanvasBatch.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextSettings.h"

namespace nk {

class GlyphCache;
struct Glyph;

class TextGenerator {
public:
    explicit TextGenerator(GlyphCache& cache) : cache_(cache) {}

    // Fills `quads`, cleared first, with the text laid out in a rectangle of `size`. Lines
    // may run past the top and bottom; with Overflow, past the sides too. `tagged`, when
    // given, gets one flag per quad: 1 where a rich-text tag chose the colour, so a text can
    // be recoloured later without being laid out again.
    void Generate(std::string_view text, const TextSettings& settings, Vec2 size,
                  std::vector<CanvasQuad>& quads, std::vector<uint8_t>* tagged = nullptr);

    // What a layout needs to show the text whole: the widest line when only explicit breaks
    // count, and the height of the text wrapped at `width` (as the settings wrap).
    float PreferredWidth(std::string_view text, const TextSettings& settings);
    float PreferredHeight(std::string_view text, const TextSettings& settings, float width);

    // Lines of the last layout (an empty text has none).
    int lineCount() const { return static_cast<int>(lines_.size()); }

private:
    struct Placed {
        char32_t codepoint;
        Color color;
        bool tagged;
        const Glyph* glyph;  // null for a line break
        float kernBefore;    // pixels, against the glyph before it
    };
    struct Line {
        int begin, end;  // into placed_, trailing spaces included
        float width;     // pixels, trailing spaces left out
    };

    // Lays out without drawing; false when there is no font. `wrapWidth` in pixels.
    bool Layout(std::string_view text, const TextSettings& settings, bool wrap, float wrapWidth);
    void PlaceGlyphs(const TextSettings& settings);
    void BreakLines(bool wrap, float wrapWidth);
    bool CanBreakBefore(int i) const;
    float BlockHeight() const;  // pixels

    GlyphCache& cache_;
    RichTextParser parser_;
    std::vector<TextChar> chars_;
    std::vector<Placed> placed_;
    std::vector<Line> lines_;
    int pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineAdvance_ = 0;  // pixels
};

}  // namespace nk
