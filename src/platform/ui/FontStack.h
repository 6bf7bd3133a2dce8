#pragma once
// The fonts one text draws with, in order of preference: each character comes from the
// first font that has it (Latin from the first, Chinese from a later CJK font). Line
// metrics come from the first font, so a line keeps its height whatever it holds.
//
// A stack may end in a fallback that is read only when a text first needs a character none
// of its fonts holds (the whole CJK font behind the cut-down one the content ships): the
// first such lookup asks for it, and it joins the stack when it arrives. Until then those
// characters have no font and draw nothing; texts lay out again when generation() moves on.

#include <functional>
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

    // Promises a fallback: `request` runs once, at the first lookup no font answers, and
    // must end in AddFallback, now or later.
    void SetFallback(std::function<void()> request);
    // The fallback arrived (null: it could not be read; missing characters then draw the
    // first font's missing-glyph box).
    void AddFallback(std::shared_ptr<const Font> font);
    bool fallbackPending() const { return fallbackPending_; }
    // Moves on whenever the fonts change, for texts to lay out again.
    int generation() const { return generation_; }

    // The first font holding `codepoint`. When none does: null while a fallback is still to
    // come (asking for it the first time), else the first font (which draws its
    // missing-glyph box). The stack must not be empty.
    const std::shared_ptr<const Font>& FontFor(char32_t codepoint) const;

private:
    std::vector<std::shared_ptr<const Font>> fonts_;
    bool fallbackPending_ = false;
    // Lookups are const for the texts that share the stack; the first miss spends the request.
    mutable std::function<void()> request_;
    int generation_ = 0;
};

}  // namespace nk
