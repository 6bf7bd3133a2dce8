/*
 * Drops null fonts on the way in, so the lookup can dereference each entry unchecked.
 */
#include "platform/ui/FontStack.h"

namespace nk {

FontStack::FontStack(std::vector<std::shared_ptr<const Font>> fonts) {
    // Going through Add keeps nulls out here too.
    for (auto& font : fonts) Add(std::move(font));
}

void FontStack::Add(std::shared_ptr<const Font> font) {
    if (font) fonts_.push_back(std::move(font));
}

const std::shared_ptr<const Font>& FontStack::FontFor(char32_t codepoint) const {
    for (const auto& font : fonts_)
        if (font->HasGlyph(codepoint)) return font;
    return fonts_.front();
}

}  // namespace nk
