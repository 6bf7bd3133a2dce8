#pragma once
// Glyph rasters for every text on screen, made the first time a (font, character, pixel
// size) is drawn and kept in one-channel texture pages packed in shelves; a full page
// opens another. A Chinese screen needs thousands of glyphs, so a lookup is a hash find and
// nothing is allocated once the glyphs of a text are in. Texts share the running engine's
// cache, Engine::Instance().Use<GlyphCache>().

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/System.h"
#include "platform/math/Vec.h"

namespace nk {

class Font;
class Texture;

struct Glyph {
    const Font* font = nullptr;
    int index = 0;  // in its font, for kerning
    // Pixels at the cached size, y up: the raster's bottom-left corner relative to the pen on
    // the baseline, its size, and how far the pen moves on.
    Vec2 offset;
    Vec2 size;
    float advance = 0;
    // Null when there is nothing to draw (a space, or a glyph larger than a page).
    const Texture* texture = nullptr;
    Vec2 uvMin, uvMax;
};

class GlyphCache final : public System {
public:
    // Before drawing: pages that gained glyphs only by being measured still reach the GPU.
    static constexpr FrameStage kStage = FrameStage::LateTicks;
    static constexpr int kDefaultPageSize = 1024;
    explicit GlyphCache(int pageSize = kDefaultPageSize);
    ~GlyphCache() override;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The glyph of `codepoint` in `font` at `pixelSize`, rasterised on first use. The
    // reference stays valid for the cache's life; the cache keeps the font alive.
    const Glyph& Get(const std::shared_ptr<const Font>& font, char32_t codepoint, int pixelSize);

    // Hands the pages written since the last call to the GPU (once each), before drawing.
    void ApplyChanges();
    void Step(float) override { ApplyChanges(); }

    int pageSize() const { return pageSize_; }
    size_t pageCount() const { return pages_.size(); }
    const Texture& page(size_t i) const;
    size_t glyphCount() const { return glyphs_.size(); }
    // How many glyphs have been rasterised, to show that a cached glyph is never redrawn.
    int rasterCount() const { return rasterCount_; }

private:
    struct Key {
        const Font* font;
        char32_t codepoint;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Page;
    // A row of glyphs of about one height in a page, filled left to right.
    struct Shelf {
        Page* page;
        int y, height, x;
    };

    void Rasterize(const Font& font, Glyph& glyph, int pixelSize);
    // A free spot of `width` x `height` pixels; false when the glyph is larger than a page.
    bool Place(int width, int height, Page*& page, int& x, int& y);

    int pageSize_;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Shelf> shelves_;                      // the ones with room left
    std::vector<std::shared_ptr<const Font>> fonts_;  // every font that has glyphs here
    std::vector<uint8_t> scratch_;                    // one raster, top row first
    int rasterCount_ = 0;
};

}  // namespace nk
