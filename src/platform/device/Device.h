#pragma once
// What the game asks of the device it runs on. The system language is read from the
// POSIX locale environment on desktop builds; tests can pin it.

#include <string>
#include <string_view>

namespace nk {

class Device {
public:
    // A BCP 47 style tag such as "en", "fr-FR" or "zh-TW", from the first non-empty of
    // LC_ALL, LC_MESSAGES and LANG; "en" when none is set or the locale is "C"/"POSIX".
    static std::string SystemLanguage();
    // "zh_CN.UTF-8" -> "zh-CN"; the codeset and any "@modifier" are dropped.
    static std::string LanguageTagFromLocale(std::string_view locale);

    static void SetSystemLanguageForTests(std::string tag);
    static void ResetForTests();
};

}  // namespace nk
