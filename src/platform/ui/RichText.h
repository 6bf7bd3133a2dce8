#pragma once
// Rich text as the designers write it in tables and templates: `<color=#rrggbb>` or
// `<color=#rrggbbaa>` … `</color>`, nested to any depth. A tag only counts when it is
// complete: an opening tag without its `</color>`, a `</color>` with nothing open, a
// misspelt or unknown tag and a colour that is not 6 or 8 hex digits all stay in the text
// as written, so a mistake shows on screen instead of silently recolouring the rest.
// A tag's colour replaces the text's colour, its alpha multiplied by the text's alpha so
// that fading a text fades its coloured words too.

#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace nk {

struct TextChar {
    char32_t codepoint;
    Color color;
    // Coloured by a tag rather than by the text's own colour.
    bool tagged = false;
};

class RichTextParser {
public:
    // Decodes `text` (UTF-8) into `out`, replacing what it held. Without `richText` every
    // tag is plain text.
    void Parse(std::string_view text, Color baseColor, bool richText, std::vector<TextChar>& out);

private:
    struct Tag {
        size_t begin, end;  // bytes, `end` one past the '>'
        Color color;
        bool opening;
        bool matched;
    };
    void FindTags(std::string_view text);

    std::vector<Tag> tags_;
    std::vector<size_t> open_;  // indices into tags_
    std::vector<Color> colors_;
};

}  // namespace nk
