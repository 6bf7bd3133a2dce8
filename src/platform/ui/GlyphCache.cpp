#include "platform/ui/GlyphCache.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace nk {
namespace {
// Empty pixels between neighbours (and along the page's left and bottom edges), so that
// linear filtering never blends in the next glyph.
constexpr int kGap = 1;
}  // namespace

struct GlyphCache::Page {
    explicit Page(int size) : texture(size, size, TextureFormat::Alpha8) {}
    Texture texture;
    int nextShelfY = kGap;
    bool changed = false;
};

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
    size_t h = std::hash<const void*>{}(key.font);
    h ^= (static_cast<size_t>(key.codepoint) << 11 | static_cast<size_t>(key.pixelSize)) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

GlyphCache::GlyphCache(int pageSize) : pageSize_(std::max(pageSize, 16)) {
    glyphs_.reserve(1024);
}

GlyphCache::~GlyphCache() = default;

const Texture& GlyphCache::page(size_t i) const {
    return pages_[i]->texture;
}

const Glyph& GlyphCache::Get(const std::shared_ptr<const Font>& font, char32_t codepoint,
                             int pixelSize) {
    const Key key{font.get(), codepoint, pixelSize};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;

    // Keyed by address, so the font must outlive its glyphs: hold it.
    if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
    Glyph& glyph = glyphs_[key];
    glyph.font = font.get();
    glyph.index = font->GlyphIndex(codepoint);
    glyph.advance = font->Advance(glyph.index) * static_cast<float>(pixelSize);
    Rasterize(*font, glyph, pixelSize);
    return glyph;
}

void GlyphCache::Rasterize(const Font& font, Glyph& glyph, int pixelSize) {
    const GlyphBox box = font.Box(glyph.index, pixelSize);
    const int w = box.width(), h = box.height();
    if (w <= 0 || h <= 0) return;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!Place(w, h, page, x, y)) return;

    scratch_.assign(static_cast<size_t>(w) * h, 0);
    font.Rasterize(glyph.index, pixelSize, scratch_.data(), w);
    ++rasterCount_;
    // The font draws top row first; pages keep the bottom row first.
    std::vector<uint8_t>& pixels = page->texture.pixels();
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels[static_cast<size_t>(y + h - 1 - row) * pageSize_ + x],
                    &scratch_[static_cast<size_t>(row) * w], static_cast<size_t>(w));
    page->changed = true;

    const float size = static_cast<float>(pageSize_);
    glyph.texture = &page->texture;
    glyph.offset = {static_cast<float>(box.x0), static_cast<float>(-box.y1)};
    glyph.size = {static_cast<float>(w), static_cast<float>(h)};
    glyph.uvMin = {x / size, y / size};
    glyph.uvMax = {(x + w) / size, (y + h) / size};
}

bool GlyphCache::Place(int width, int height, Page*& page, int& x, int& y) {
    const int cellWidth = width + kGap, cellHeight = height + kGap;
    if (cellWidth + kGap > pageSize_ || cellHeight + kGap > pageSize_) return false;

    // The tightest shelf that still has room; shelves much taller than the glyph are
    // skipped, or small text would strand the space of large.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        const bool fits = shelf.height >= cellHeight &&
                          shelf.height <= cellHeight + cellHeight / 4 + 2 &&
                          shelf.x + cellWidth <= pageSize_;
        if (fits && (!best || shelf.height < best->height)) best = &shelf;
    }
    if (!best) {
        if (pages_.empty() || pages_.back()->nextShelfY + cellHeight > pageSize_)
            pages_.push_back(std::make_unique<Page>(pageSize_));
        Page* last = pages_.back().get();
        shelves_.push_back({last, last->nextShelfY, cellHeight, kGap});
        last->nextShelfY += cellHeight;
        best = &shelves_.back();
    }
    page = best->page;
    x = best->x;
    y = best->y;
    best->x += cellWidth;
    // A shelf with no room left for a glyph as wide as it is tall stops being searched, so
    // the search stays short however many glyphs the cache holds.
    if (pageSize_ - best->x < best->height) {
        *best = shelves_.back();
        shelves_.pop_back();
    }
    return true;
}

void GlyphCache::ApplyChanges() {
    for (auto& page : pages_) {
        if (!page->changed) continue;
        page->texture.Apply();
        page->changed = false;
    }
}

}  // namespace nk
