#include "platform/ui/FontStack.h"

namespace nk {

FontStack::FontStack(std::vector<std::shared_ptr<const Font>> fonts) {
    // Going through Add keeps nulls out here too.
    for (auto& font : fonts) Add(std::move(font));
}

void FontStack::Add(std::shared_ptr<const Font> font) {
    if (!font) return;
    fonts_.push_back(std::move(font));
    ++generation_;
}

void FontStack::SetFallback(std::function<void()> request) {
    request_ = std::move(request);
    fallbackPending_ = static_cast<bool>(request_);
}

void FontStack::AddFallback(std::shared_ptr<const Font> font) {
    fallbackPending_ = false;
    request_ = nullptr;
    Add(std::move(font));
    ++generation_;  // a fallback that failed changes what missing characters draw, too
}

const std::shared_ptr<const Font>& FontStack::FontFor(char32_t codepoint) const {
    for (const auto& font : fonts_)
        if (font->HasGlyph(codepoint)) return font;
    if (!fallbackPending_) return fonts_.front();
    if (request_) {
        // Moved out first: the request may answer at once, clearing it.
        std::function<void()> request = std::move(request_);
        request_ = nullptr;
        request();
    }
    static const std::shared_ptr<const Font> kNone;
    return fallbackPending_ ? kNone : FontFor(codepoint);
}

}  // namespace nk
