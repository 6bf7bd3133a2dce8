/*
 * Runs a table of locale names through Locale::Parse and compares the tag, region and English
 * language name that come out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Locale.h"

namespace {

TEST(Locale, NamesReadAsLanguageScriptAndRegion) {
    struct Case {
        const char *name, *tag, *region, *languageName;
    };
    // Letter case is set part by part: zh_hant_tw becomes zh-Hant-TW. What follows a dot or an @
    // is dropped, so en_us.utf8@euro gives en-US, and so is the variant valencia. A region may be
    // digits, as in 419. A well-formed code without a known name, such as ast, keeps its tag and
    // reads "Unknown".
    for (const Case& c : std::vector<Case>{
             {"zh_CN.UTF-8", "zh-CN", "CN", "Chinese"},
             {"zh_TW", "zh-TW", "TW", "Chinese"},
             {"zh_hant_tw", "zh-Hant-TW", "TW", "Chinese"},
             {"en_us.utf8@euro", "en-US", "US", "English"},
             {"sr_RS@latin", "sr-RS", "RS", "Serbian"},
             {"es_419.UTF-8", "es-419", "419", "Spanish"},
             {"de-AT", "de-AT", "AT", "German"},
             {"fr", "fr", "", "French"},
             {"ast_ES", "ast-ES", "ES", "Unknown"},
             {"ca_ES_valencia", "ca-ES", "ES", "Catalan"},
             // Nothing that names a language: plain English, no region.
             {"", "en", "", "English"},
             {"C", "en", "", "English"},
             {"C.UTF-8", "en", "", "English"},
             {"POSIX", "en", "", "English"},
             {"english", "en", "", "English"},
             {"12_34", "en", "", "English"},
         }) {
        nk::Locale locale = nk::Locale::Parse(c.name);
        EXPECT_EQ(locale.Tag(), c.tag) << c.name;
        EXPECT_EQ(locale.region, c.region) << c.name;
        EXPECT_EQ(locale.LanguageName(), c.languageName) << c.name;
    }
}

}  // namespace
