/*
 * Reads members of a JSON row on demand; GetInt works on the text from GetString, so the number 7
 * and the string "7" both give 7.
 */
#include "config/CommonBean.h"

#include <charconv>

namespace Core {

namespace {

std::optional<int> ParseDecimal(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12a" and "1.5" are refused, as is a value too large for
    // int.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

int CommonBean::Id() const {
    return GetInt("Id");
}

std::optional<std::string> CommonBean::GetString(const std::string& name) const {
    if (!keyValueObjs.is_object()) return std::nullopt;
    auto it = keyValueObjs.find(name);
    if (it == keyValueObjs.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

int CommonBean::GetInt(const std::string& name) const {
    std::optional<std::string> text = GetString(name);
    if (!text) return 0;
    return ParseDecimal(*text).value_or(0);
}

}  // namespace Core
