#pragma once
// Texts of the interface in the current language, by id in the internationalisation table,
// optionally formatted with arguments ("{0}", "{1}", ...):
//
//   Core::LanUtil::LanType(Core::LanguageType::EN);
//   std::string title = Core::LanUtil::GetLanStr(10003, level);  // "Level 3"
//
// GetLanFormatStr also turns the two-character escapes \n and \t into a line feed and a
// tab. An id without a row gives "". SetLanText and SetLanFormatText put the same lookups
// into a Text widget.

#include <array>
#include <memory>
#include <span>
#include <string>

#include "config/I18nCommons.h"
#include "core/LanguageType.h"
#include "core/TextFormat.h"
#include "platform/ui/Text.h"

namespace Core {

class LanUtil {
public:
    static LanguageType LanType() { return lanType_; }
    static void LanType(LanguageType type) { lanType_ = type; }
    // The internationalisation table; kept once it has loaded.
    static std::shared_ptr<I18nCommonsContainer> Config();

    template <class... A>
    static std::string GetLanStr(int id, const A&... args) {
        return GetLanStrImpl(id, false, Texts(args...));
    }
    template <class... A>
    static std::string GetLanFormatStr(int id, const A&... args) {
        return GetLanStrImpl(id, true, Texts(args...));
    }
    // Put the matching lookup into a text element.
    template <class... A>
    static void SetLanText(nk::Text& text, int id, const A&... args) {
        text.text = GetLanStr(id, args...);
    }
    template <class... A>
    static void SetLanFormatText(nk::Text& text, int id, const A&... args) {
        text.text = GetLanFormatStr(id, args...);
    }

    // The row's text for the current language; "" for None.
    static std::string GetString(const I18nCommonsBean& row);

    // With no arguments the text is not formatted at all: its braces stay as written.
    static std::string GetLanStrImpl(int id, bool format, std::span<const std::string> args);

    static void ResetForTests();

private:
    template <class... A>
    static std::array<std::string, sizeof...(A)> Texts(const A&... args) {
        return {ToText(args)...};
    }

    static inline LanguageType lanType_ = LanguageType::None;
    static inline std::shared_ptr<I18nCommonsContainer> config_;
};

}  // namespace Core
