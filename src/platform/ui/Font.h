#pragma once
// One TrueType face (a plain font file, or the first face of a collection): its metrics,
// kerning and glyph rasters. Texts reach fonts through a FontStack and draw them through
// the GlyphCache; nothing else needs to know the font format. Fonts are the game's own
// content: the rasteriser checks headers, not every table, of what it reads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace nk {

// A glyph's ink box at a pixel size: pixels right of the pen and below the baseline
// (y grows down, as in the font's raster), `x1`/`y1` exclusive.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class Font {
public:
    // Null (with the reason in `error`) when the file can't be read or holds no font.
    static std::shared_ptr<const Font> Load(const std::string& path, std::string* error = nullptr);
    // `name` only labels the font in messages.
    static std::shared_ptr<const Font> FromData(std::vector<uint8_t> data, std::string name,
                                                std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }

    // 0, the font's missing-glyph box, when the face has no glyph for `codepoint`.
    int GlyphIndex(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

    // Metrics in ems: multiply by the font size. Descent is positive, below the baseline.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    float Advance(int glyph) const;
    // The pen's extra move between two glyphs of this face (negative pulls them together).
    float Kerning(int left, int right) const;

    GlyphBox Box(int glyph, int pixelSize) const;
    // Draws the glyph's coverage into `out` (top row first, `stride` bytes a row), which
    // holds at least Box(glyph, pixelSize).
    void Rasterize(int glyph, int pixelSize, uint8_t* out, int stride) const;

private:
    Font() = default;
    float EmScale(int pixelSize) const;

    std::string name_;
    std::vector<uint8_t> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float unitsToEm_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    bool hasKerning_ = false;
};

}  // namespace nk
