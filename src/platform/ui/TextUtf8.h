#pragma once
// UTF-8 decoding for texts from tables, saves and peers, none of which we can trust to be
// well formed: a bad byte sequence becomes U+FFFD and decoding goes on.

#include <cstddef>
#include <string_view>

namespace nk {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at byte `pos` of `text`; advances `pos` past it (`pos` must be
// inside the text). Overlong forms, surrogates, values past U+10FFFF, stray continuation
// bytes and cut-off sequences give U+FFFD, consuming the longest prefix that could have
// started a valid sequence, so the byte that broke it is read again as a new start.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace nk
