/*
 * Turns a locale name into language, script and region in one pass from left to right, and joins
 * them again as a tag. Parsing cuts off the codeset and modifier, splits the rest at '_' or '-'
 * and sorts each part by its length and its kind of characters, not by a list of known codes. Only
 * the English language name comes from a table.
 */
#include "platform/device/Locale.h"

#include <algorithm>
#include <cctype>

namespace nk {
namespace {

// The cast to unsigned char keeps bytes above 127 from reaching the ctype functions as negative
// values, for which their behaviour is undefined. An empty text passes, so callers check the
// length themselves.
bool AllOf(std::string_view s, int (*test)(int)) {
    return std::all_of(s.begin(), s.end(),
                       [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string Cased(std::string_view s, bool upperFirst, bool upperRest) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        bool upper = i == 0 ? upperFirst : upperRest;
        out.push_back(static_cast<char>(upper ? std::toupper(c) : std::tolower(c)));
    }
    return out;
}

}  // namespace

Locale Locale::Parse(std::string_view name) {
    // With neither mark present the search gives npos, and substr then keeps the whole name.
    name = name.substr(0, name.find_first_of(".@"));
    Locale locale;
    size_t start = 0;
    // For "zh_TW" the parts are 0 to 2 and 3 to 5; start then becomes 6, past the size of 5, and
    // the loop ends. The test is <= so that an empty name still makes one pass and is turned down
    // as a language; a trailing separator merely adds an empty part, which is skipped.
    for (bool first = true; start <= name.size(); first = false) {
        size_t end = std::min(name.find_first_of("_-", start), name.size());
        std::string_view part = name.substr(start, end - start);
        start = end + 1;
        bool letters = !part.empty() && AllOf(part, std::isalpha);
        if (first) {
            // "C" and "POSIX" fall out here too: neither is a language.
            if (!letters || part.size() < 2 || part.size() > 3) return Locale{};
            locale.language = Cased(part, false, false);
        } else if (letters && part.size() == 4 && locale.script.empty() && locale.region.empty()) {
            // A script counts only before the region: "zh_hant_tw" gives "Hant" and then "TW". The
            // first match is kept and later ones are passed over.
            locale.script = Cased(part, true, false);
        } else if (locale.region.empty() && ((letters && part.size() == 2) ||
                                             (part.size() == 3 && AllOf(part, std::isdigit)))) {
            // Two letters or three digits make a region; changing case leaves digits such as "419"
            // as they are.
            locale.region = Cased(part, true, true);
        }
    }
    return locale;
}

std::string Locale::Tag() const {
    std::string tag = language;
    if (!script.empty()) tag += "-" + script;
    if (!region.empty()) tag += "-" + region;
    return tag;
}

std::string Locale::LanguageName() const {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
        {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
        {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
        {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
        {"ms", "Malay"},      {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
        {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "Serbian"},
        {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}, {"zh", "Chinese"},
    };
    // Only the language code is compared, so script and region make no difference to the name.
    for (const auto& [code, englishName] : kNames)
        if (code == language) return std::string(englishName);
    return "Unknown";
}

}  // namespace nk
