#pragma once
// A POSIX locale name ("zh_TW.UTF-8", "sr_RS@latin") read as language, script and region.

#include <string>
#include <string_view>

namespace nk {

struct Locale {
    std::string language = "en";  // lower case, two or three letters
    std::string script;           // title case ("Hant"), or empty
    std::string region;           // upper case ("TW", "419"), or empty

    // The codeset and any "@modifier" are dropped; subtags that are neither a script nor a
    // region are skipped. "C", "POSIX", an empty name and a name whose first part is not a
    // language read as plain English with no region.
    static Locale Parse(std::string_view name);
    // A BCP 47 style tag: "en", "fr-FR", "zh-Hant-TW".
    std::string Tag() const;
    // The language's English name ("English", "Chinese"), "Unknown" for one not listed.
    std::string LanguageName() const;
};

}  // namespace nk
