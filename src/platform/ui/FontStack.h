#pragma once
// The fonts one text draws with, in order of preference: each character comes from the
// first font that has it (Latin from the first, Chinese from a later CJK font). Line
// metrics come from the first font, so a line keeps its height whatever it holds.

#include <memory>
#include <vector>

#include "platform/ui/Font.h"

namespace nk {

class FontStack {
public:
    FontStack() = default;
    explicit FontStack(std::vector<std::shared_ptr<const Font>> fonts);

    // Null fonts are left out.
    void Add(std::shared_ptr<const Font> font);
    bool empty() const { return fonts_.empty(); }
    const std::vector<std::shared_ptr<const Font>>& fonts() const { return fonts_; }
    const Font& primary() const { return *fonts_.front(); }

    // The first font holding `codepoint`; the first font (which draws its missing-glyph
    // box) when none does. The stack must not be empty.
    const std::shared_ptr<const Font>& FontFor(char32_t codepoint) const;

private:
    std::vector<std::shared_ptr<const Font>> fonts_;
};

}  // namespace nk
