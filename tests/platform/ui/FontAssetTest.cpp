#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/assets/ContentFixture.h"
#include "platform/log/Log.h"
#include "platform/ui/UiAssetFixture.h"

using namespace nk;

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Each font travels with its licence: its package's copyright file beside it.
TEST(FontAssets, ShippedFontsGiveTheirPathAndBytesAndLieBesideTheirLicence) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    struct Case {
        const char* key;
        const char* source;  // the Debian package's file it was copied from
        std::string_view tag;
        const char* licence;
    };
    for (const Case& c :
         {Case{"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
               std::string_view("\0\1\0\0", 4), "/usr/share/doc/fonts-dejavu-core/copyright"},
          Case{"wqy-microhei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "ttcf",
               "/usr/share/doc/fonts-wqy-microhei/copyright"}}) {
        SCOPED_TRACE(c.key);
        std::shared_ptr<const FontAsset> font = ui.Load<FontAsset>(c.key);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->key, c.key);
        EXPECT_EQ(font->bytes.size(), std::filesystem::file_size(c.source));
        EXPECT_EQ(std::filesystem::file_size(font->path), font->bytes.size());
        EXPECT_EQ(std::string_view(font->bytes).substr(0, 4), c.tag);
        EXPECT_NE(font->path.find("/fonts/"), std::string::npos) << font->path;
        const std::string licence = FileText(font->path + ".copyright");
        EXPECT_FALSE(licence.empty());
        EXPECT_EQ(licence, FileText(c.licence));
    }
}

TEST(FontAssets, AFileThatIsNoFontIsOneErrorLine) {
    test::ContentFixture content;
    content.Add("Broken", "font", "<html>not a font</html>");
    test::UiAssetFixture ui(content.dir());
    LogCapture log;
    EXPECT_FALSE(ui.Load<FontAsset>("Broken"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("asset 'Broken'"));
    EXPECT_TRUE(log.Contains("is not a TrueType font or collection"));
}
