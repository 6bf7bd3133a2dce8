/*
 * Turns marked-up UTF-8 into a list of coloured characters in two passes. FindTags records the
 * tags in text order and pairs openings with closings, then Parse walks the bytes and lets the
 * paired tags push and pop a colour stack. Pairing comes first because an opening tag counts only
 * if its closing one turns up later.
 */
#include "platform/ui/RichText.h"

#include <optional>

#include "platform/ui/TextUtf8.h"

namespace nk {
namespace {
constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHexColor(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one channel from 0 to 1: "80" is 8 * 16 + 0 = 128, about 0.502. With six
        // digits the alpha keeps its initial 1.
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}
}  // namespace

void RichTextParser::FindTags(std::string_view text) {
    tags_.clear();
    open_.clear();
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(kClose)) {
            if (open_.empty()) continue;  // nothing to close: plain text
            // A closing tag pairs with the innermost opening still waiting. With two openings and
            // one closing, the second opening is matched and the first stays text.
            tags_[open_.back()].matched = true;
            open_.pop_back();
            tags_.push_back({at, at + kClose.size(), {}, false, true});
        } else if (rest.starts_with(kOpen)) {
            const size_t close = rest.find('>');
            if (close == std::string_view::npos) continue;
            const auto color = ParseHexColor(rest.substr(kOpen.size(), close - kOpen.size()));
            if (!color) continue;
            open_.push_back(tags_.size());
            tags_.push_back({at, at + close + 1, *color, true, false});
        }
    }
}

void RichTextParser::Parse(std::string_view text, Color baseColor, bool richText,
                           std::vector<TextChar>& out) {
    out.clear();
    if (richText) {
        FindTags(text);
    } else {
        tags_.clear();
    }
    colors_.clear();
    colors_.push_back(baseColor);

    size_t pos = 0;
    auto tag = tags_.begin();
    while (pos < text.size()) {
        // Tags are found left to right, so the next one to reach is always at `tag`.
        if (tag != tags_.end() && tag->begin == pos) {
            if (tag->matched) {
                if (tag->opening) {
                    // Multiplied by the base alpha, not the enclosing tag's, so nesting does not
                    // fade a colour further.
                    colors_.push_back(
                        {tag->color.r, tag->color.g, tag->color.b, tag->color.a * baseColor.a});
                } else {
                    // The base colour is never popped: a matched closing has its own opening, and
                    // so its own push, before it.
                    colors_.pop_back();
                }
                pos = tag->end;
                ++tag;
                continue;
            }
            ++tag;  // unmatched: its characters are read as text below
        }
        out.push_back({DecodeUtf8(text, pos), colors_.back(), colors_.size() > 1});
    }
}

}  // namespace nk
