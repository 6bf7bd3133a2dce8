#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(Device, SystemLanguageReadsTheLocaleEnvironmentInOrder) {
    LocaleEnvironment env;
    nk::Device::ResetForTests();
    EXPECT_EQ(nk::Device::SystemLanguage(), "en");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(nk::Device::SystemLanguage(), "de-DE");
    setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    EXPECT_EQ(nk::Device::SystemLanguage(), "zh-TW");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(nk::Device::SystemLanguage(), "zh-TW") << "an empty variable is skipped";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(nk::Device::SystemLanguage(), "en");
    nk::Device::SetSystemLanguageForTests("fr-FR");
    EXPECT_EQ(nk::Device::SystemLanguage(), "fr-FR");
    nk::Device::ResetForTests();

    struct Case {
        const char *locale, *tag;
    };
    for (const Case& c : std::vector<Case>{{"zh_CN.UTF-8", "zh-CN"},
                                           {"zh_TW", "zh-TW"},
                                           {"POSIX", "en"},
                                           {"C.UTF-8", "en"},
                                           {"en_us.utf8@euro", "en-US"},
                                           {"sr_RS@latin", "sr-RS"},
                                           {"zh_hant_tw", "zh-Hant-TW"},
                                           {"fr", "fr"}}) {
        EXPECT_EQ(nk::Device::LanguageTagFromLocale(c.locale), c.tag) << c.locale;
    }
}

}  // namespace
