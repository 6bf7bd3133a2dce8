/*
 * Reads a TrueType face with stb_truetype and answers for its metrics, kerning and glyph bitmaps.
 * Load and FromData return either a fully parsed font or null, so the other methods use the parsed
 * face without checking it. The file's bytes stay with the font for its whole life, because
 * stb_truetype goes back to them for each query. Metrics come out in ems, while boxes and bitmaps
 * take a pixel size.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>

// The rasteriser stays private to this file, so no other library's copy can clash with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace nk {
namespace {
std::shared_ptr<const Font> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}
}  // namespace

// Defined here, where stbtt_fontinfo is a complete type; the unique_ptr to it can't be destroyed
// with the header's forward declaration alone.
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(error, "cannot open font " + path);
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), {}};
    return FromData(std::move(data), path, error);
}

std::shared_ptr<const Font> Font::FromData(std::vector<uint8_t> data, std::string name,
                                           std::string* error) {
    // A collection's header ends with the offset of its first face, in bytes 12 to 15.
    if (data.size() < 16 || stbtt_GetNumberOfFonts(data.data()) < 1)
        return Fail(error, "not a TrueType font: " + name);
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    // The face's 12-byte table header must lie inside the data before the parser reads it.
    if (offset < 0 || static_cast<size_t>(offset) + 12 > data.size())
        return Fail(error, "unreadable TrueType font: " + name);
    // The constructor is private, so make_shared can't call it.
    std::shared_ptr<Font> font(new Font());
    font->info_ = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(font->info_.get(), data.data(), offset))
        return Fail(error, "unreadable TrueType font: " + name);
    font->name_ = std::move(name);
    font->data_ = std::move(data);  // a vector's buffer survives the move, info_ points into it

    const stbtt_fontinfo& info = *font->info_;
    // The size of one font unit in ems: with 2048 units to the em, an advance of 1024 becomes 0.5.
    font->unitsToEm_ = stbtt_ScaleForMappingEmToPixels(&info, 1);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = ascent * font->unitsToEm_;
    // The font stores descent as a negative height, so -512 of 2048 units becomes 0.25.
    font->descent_ = -descent * font->unitsToEm_;
    font->lineGap_ = lineGap * font->unitsToEm_;
    // Both are table offsets, 0 when the face lacks the table; Kerning then skips the lookup.
    font->hasKerning_ = info.kern != 0 || info.gpos != 0;
    return font;
}

int Font::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

float Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
    return advance * unitsToEm_;
}

float Font::Kerning(int left, int right) const {
    if (!hasKerning_) return 0;
    return stbtt_GetGlyphKernAdvance(info_.get(), left, right) * unitsToEm_;
}

float Font::EmScale(int pixelSize) const {
    return unitsToEm_ * static_cast<float>(pixelSize);
}

GlyphBox Font::Box(int glyph, int pixelSize) const {
    GlyphBox box;
    const float scale = EmScale(pixelSize);
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void Font::Rasterize(int glyph, int pixelSize, uint8_t* out, int stride) const {
    const GlyphBox box = Box(glyph, pixelSize);
    const float scale = EmScale(pixelSize);
    // Uses the same box and scale as Box, so a caller that sized its buffer from Box gets a
    // matching bitmap. A stride wider than the box lets the glyph land inside a larger image.
    stbtt_MakeGlyphBitmap(info_.get(), out, box.width(), box.height(), stride, scale, scale, glyph);
}

}  // namespace nk
