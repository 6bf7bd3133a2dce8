#include "platform/device/Device.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace nk {
namespace {

std::optional<std::string>& LanguageOverride() {
    static std::optional<std::string> tag;
    return tag;
}

}  // namespace

std::string Device::LanguageTagFromLocale(std::string_view locale) {
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en";
    // Subtags take their usual case: language lower, script title ("Hant"), region upper.
    std::string tag;
    size_t start = 0;
    for (bool first = true; start <= name.size(); first = false) {
        size_t end = name.find_first_of("_-", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!first) tag.push_back('-');
        for (size_t i = 0; i < part.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(part[i]);
            bool upper = !first && (part.size() != 4 || i == 0);
            tag.push_back(static_cast<char>(upper ? std::toupper(c) : std::tolower(c)));
        }
        start = end + 1;
    }
    return tag;
}

std::string Device::SystemLanguage() {
    if (LanguageOverride()) return *LanguageOverride();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageTagFromLocale(value);
    }
    return "en";
}

void Device::SetSystemLanguageForTests(std::string tag) {
    LanguageOverride() = std::move(tag);
}

void Device::ResetForTests() {
    LanguageOverride().reset();
}

}  // namespace nk
