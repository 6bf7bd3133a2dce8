/*
 * Checks text lookup by id: the current language picks the column of the table, arguments fill the
 * placeholders, and the format lookup also turns escapes. Each test loads a table into the data
 * manager's container, sets the language and then asks for texts. Both the language and the table
 * that LanUtil keeps are static, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "config/DataManager.h"
#include "config/I18nCommons.h"
#include "ui/localisation/LanID.h"
#include "ui/localisation/LanUtil.h"

using namespace Core;

namespace {

// The shipped internationalisation table plus a few rows of the test's own.
class LanUtilTest : public ::testing::Test {
protected:
    LanUtilTest() {
        // Reset here as well as in the destructor, so that a language or table left by another
        // suite in the same process cannot leak in.
        LanUtil::ResetForTests();
        DataManager::ResetForTests();
    }
    ~LanUtilTest() override {
        LanUtil::ResetForTests();
        DataManager::ResetForTests();
    }
    static std::string ShippedTable() {
        std::ifstream in(std::string(NK_SOURCE_DIR) + "/content/tables/I18nCommons.json");
        // A file that cannot be opened yields an empty string, which then shows up as failed
        // lookups in the tests.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Load(const std::string& text) {
        auto table = DataManager::Instance().GetContainer<I18nCommonsContainer>();
        // Hands the text to the container as a finished load would, so no asset system or frame is
        // needed.
        table->OnFinish(std::make_shared<nk::TextAsset>(nk::TextAsset{"I18nCommons", text}));
    }
};

TEST_F(LanUtilTest, TextsFollowTheCurrentLanguage) {
    Load(ShippedTable());
    struct Case {
        LanguageType language;
        const char* expected;
    };
    for (const Case& c : {Case{LanguageType::EN, "Level 3"}, Case{LanguageType::CN, "第3关"},
                          Case{LanguageType::TW, "第3關"}, Case{LanguageType::None, ""}}) {
        LanUtil::LanType(c.language);
        // The argument 3 fills the placeholder of row 10003, giving "Level 3" in English. With
        // None there is no column to read, so the text is empty.
        EXPECT_EQ(LanUtil::GetLanStr(10003, 3), c.expected) << static_cast<int>(c.language);
    }
    LanUtil::LanType(LanguageType::EN);
    EXPECT_EQ(LanUtil::GetLanStr(LanID::ID_10001), "Drag anywhere to move");
    EXPECT_EQ(LanUtil::GetLanStr(99999), "") << "an id without a row";
    EXPECT_EQ(LanUtil::GetLanFormatStr(99999, 1), "");
}

TEST_F(LanUtilTest, ArgumentsFillPlaceholdersAndOnlyTheFormatLookupTurnsEscapes) {
    Load(R"({"dataList": [
        {"id": 1, "en": "{0}/{1}", "cn": "", "tw": ""},
        {"id": 2, "en": "Sneak up\\nand\\tstrike", "cn": "", "tw": ""},
        {"id": 3, "en": "{0}!", "cn": "", "tw": ""}]})");
    LanUtil::LanType(LanguageType::EN);
    EXPECT_EQ(LanUtil::GetLanStr(1, 3, 5), "3/5");
    EXPECT_EQ(LanUtil::GetLanStr(1), "{0}/{1}") << "no arguments: returned unformatted";
    EXPECT_EQ(LanUtil::GetLanStr(2), "Sneak up\\nand\\tstrike");
    EXPECT_EQ(LanUtil::GetLanFormatStr(2), "Sneak up\nand\tstrike");
    // The argument holds a backslash and an n. Formatting gives a\nb! with those two characters,
    // and turning escapes afterwards makes them a line break.
    EXPECT_EQ(LanUtil::GetLanFormatStr(3, "a\\nb"), "a\nb!")
        << "escapes are turned after formatting";
    EXPECT_EQ(LanUtil::GetLanStr(3, "a\\nb"), "a\\nb!");
}

TEST_F(LanUtilTest, TheTableIsKeptOnlyOnceItHasLoaded) {
    LanUtil::LanType(LanguageType::EN);
    // This lookup finds no loaded table and must not keep the empty container, or the lookup after
    // the load would still give nothing.
    EXPECT_EQ(LanUtil::GetLanStr(10004), "") << "asked before the tables are in";
    // The tables arrive as a new container (as a reload makes them).
    DataManager::ResetForTests();
    Load(ShippedTable());
    EXPECT_EQ(LanUtil::GetLanStr(10004), "Shop");
    auto kept = LanUtil::Config();
    DataManager::ResetForTests();
    // Once a loaded table has been used, LanUtil holds on to it even when the data manager is
    // reset.
    EXPECT_EQ(LanUtil::Config(), kept);
}

}  // namespace
