/*
 * Checks the fonts shipped with the content: that the cut-down Chinese font covers the shipped
 * texts, that each font's file matches its source and licence, and that a broken file is refused
 * with one log line. The coverage test gathers characters from the content's JSON and the UI's
 * source into one set, then asks both the cut and the whole font about each. It works on the real
 * content and source folders, so a new text can make it fail until the font is cut again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/ContentFixture.h"
#include "platform/log/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextUtf8.h"
#include "platform/ui/UiAssetFixture.h"

using namespace nk;

namespace {

// Reads in binary so that bytes arrive unchanged. A file that can't be opened gives an empty
// string, not an error, so callers must check for that where it matters.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void AddCharacters(std::string_view text, std::set<char32_t>& out) {
    // The loop has no increment because DecodeUtf8 advances the position past what it read: "a更"
    // is four bytes but two characters.
    for (size_t at = 0; at < text.size();) out.insert(DecodeUtf8(text, at));
}

// Walks the value recursively. Object names are collected as well as values, so {"名": [1, "更"]}
// adds 名 and 更; numbers, booleans and null add nothing.
void AddStrings(const nlohmann::json& value, std::set<char32_t>& out) {
    if (value.is_string()) AddCharacters(value.get_ref<const std::string&>(), out);
    if (value.is_array())
        for (const nlohmann::json& item : value) AddStrings(item, out);
    if (value.is_object())
        for (const auto& [name, item] : value.items()) {
            AddCharacters(name, out);
            AddStrings(item, out);
        }
}

// Every character a shipped text can put on screen: the strings of the content's JSON (tables,
// templates, scenes, localisation rows) and what the UI's code writes outside ASCII.
std::set<char32_t> ShippedTextCharacters() {
    namespace fs = std::filesystem;
    std::set<char32_t> out;
    const fs::path source(NK_SOURCE_DIR);
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(source / "content"))
        if (file.path().extension() == ".json") {
            // With exceptions switched off, a malformed file yields a discarded value. It is
            // reported with its path and the walk goes on, since such a value is no string, array
            // or object and adds nothing.
            const nlohmann::json json =
                nlohmann::json::parse(FileText(file.path()), nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << file.path();
            AddStrings(json, out);
        }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(source / "src/ui"))
        if (file.path().extension() == ".h" || file.path().extension() == ".cpp") {
            const std::string code = FileText(file.path());
            // Decodes the whole source, comments included, so the set may hold more than is drawn.
            // ASCII is skipped here, as the test adds the printable range itself. A character is
            // found only where it stands literally, not as an escape.
            for (size_t at = 0; at < code.size();)
                if (const char32_t c = DecodeUtf8(code, at); c > 0x7f) out.insert(c);
        }
    return out;
}

std::shared_ptr<const Font> ShippedFont(test::UiAssetFixture& ui, const std::string& key) {
    std::shared_ptr<const FontAsset> asset = ui.Load<FontAsset>(key);
    if (!asset) return nullptr;
    // Font data is built from a copy of the asset's bytes, with the key as the font's name.
    return Font::FromData(std::vector<uint8_t>(asset->bytes.begin(), asset->bytes.end()), key);
}

}  // namespace

// The cut-down font loses nothing the whole one would draw for a shipped text, and keeps the
// characters a text made at run time (numbers, ASCII names) needs; a character no text uses
// is left to the whole font.
TEST(FontAssets, TheCutChineseFontHoldsEveryCharacterOfTheShippedTexts) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    std::shared_ptr<const Font> cut = ShippedFont(ui, "wqy-microhei");
    std::shared_ptr<const Font> whole = ShippedFont(ui, "wqy-microhei-full");
    ASSERT_TRUE(cut && whole);
    std::set<char32_t> characters = ShippedTextCharacters();
    // Proves that both walks found something. With a wrong folder or file filter the set would be
    // nearly empty and the loop below would pass without testing much.
    ASSERT_TRUE(characters.count(U'更') && characters.count(U'商'));  // code's, a table's
    for (char32_t c = 0x20; c < 0x7f; ++c) characters.insert(c);
    for (char32_t c : U"，。！？％０９") characters.insert(c);
    // Iterating over a string literal includes its terminating zero, which the loop above has just
    // inserted.
    characters.erase(U'\0');
    int missing = 0;
    // Characters the whole font lacks too are not counted. The increment sits last in the
    // condition so that it runs for each real loss, while only the first ten are printed: 25
    // losses give ten messages and a total of 25.
    for (char32_t c : characters)
        if (whole->HasGlyph(c) && !cut->HasGlyph(c) && ++missing <= 10)
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c)
                          << " has no glyph in the cut font";
    EXPECT_EQ(missing, 0);
    // The example must be absent from the shipped texts; if one of them starts using it, the cut
    // font has to hold it and another character is needed here.
    ASSERT_FALSE(characters.count(U'龘'));
    EXPECT_TRUE(whole->HasGlyph(U'龘'));
    EXPECT_FALSE(cut->HasGlyph(U'龘'));
}

// Each font travels with its licence: its package's copyright file beside it.
TEST(FontAssets, ShippedFontsGiveTheirPathAndBytesAndLieBesideTheirLicence) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    const char* wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    struct Case {
        const char* key;
        const char* folder;
        const char* source;  // the Debian package's file it was made from
        bool whole;          // copied as it is, not cut down
        // A view with an explicit length, because a tag starting with a zero byte would be empty
        // if read as a C string.
        std::string_view tag;
        const char* licence;
    };
    for (const Case& c :
         {Case{"DejaVuSans", "/fonts/", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true,
               std::string_view("\0\1\0\0", 4), "/usr/share/doc/fonts-dejavu-core/copyright"},
          Case{"wqy-microhei", "/fonts/", wqy, false, std::string_view("\0\1\0\0", 4),
               "/usr/share/doc/fonts-wqy-microhei/copyright"},
          Case{"wqy-microhei-full", "/fonts-full/", wqy, true, "ttcf",
               "/usr/share/doc/fonts-wqy-microhei/copyright"}}) {
        SCOPED_TRACE(c.key);
        std::shared_ptr<const FontAsset> font = ui.Load<FontAsset>(c.key);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->key, c.key);
        // The sources come from installed Debian packages; file_size throws when one is absent,
        // which fails the test. The cut font must be smaller than a twentieth of its source.
        if (c.whole)
            EXPECT_EQ(font->bytes.size(), std::filesystem::file_size(c.source));
        else  // what the first download saves
            EXPECT_LT(font->bytes.size(), std::filesystem::file_size(c.source) / 20);
        EXPECT_EQ(std::filesystem::file_size(font->path), font->bytes.size());
        EXPECT_EQ(std::string_view(font->bytes).substr(0, 4), c.tag);
        EXPECT_NE(font->path.find(c.folder), std::string::npos) << font->path;
        const std::string licence = FileText(font->path + ".copyright");
        // Checked before the comparison, since two unreadable files would both be empty and
        // compare equal.
        EXPECT_FALSE(licence.empty());
        EXPECT_EQ(licence, FileText(c.licence));
    }
}

TEST(FontAssets, AFileThatIsNoFontIsOneErrorLine) {
    test::ContentFixture content;
    content.Add("Broken", "font", "<html>not a font</html>");
    test::UiAssetFixture ui(content.dir());
    // Capturing starts once the fixtures are built, so the single line counted comes from the load
    // itself.
    LogCapture log;
    EXPECT_FALSE(ui.Load<FontAsset>("Broken"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("asset 'Broken'"));
    EXPECT_TRUE(log.Contains("is not a TrueType font or collection"));
}
