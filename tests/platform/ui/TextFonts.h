#pragma once
// The two system fonts the game ships, loaded once per test program; tests skip when the
// font packages are not installed.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Font.h"
#include "platform/ui/FontStack.h"

namespace nk::test {

inline const char* kLatinFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kChineseFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TextFonts {
    std::shared_ptr<const Font> latin = Font::Load(kLatinFontPath);
    std::shared_ptr<const Font> chinese = Font::Load(kChineseFontPath);
    FontStack stack{{latin, chinese}};
    bool loaded() const { return latin && chinese; }

    static const TextFonts& Get() {
        static const TextFonts fonts;
        return fonts;
    }
};

#define NK_REQUIRE_TEXT_FONTS()                                       \
    if (!::nk::test::TextFonts::Get().loaded())                       \
    GTEST_SKIP() << "needs " << ::nk::test::kLatinFontPath << " and " \
                 << ::nk::test::kChineseFontPath

}  // namespace nk::test
