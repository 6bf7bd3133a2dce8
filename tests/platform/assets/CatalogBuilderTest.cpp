/*
 * Checks the tool that turns source folders into a content folder, from splitting file names to
 * the finished catalogue. The fixture writes sources into one temporary folder and builds into
 * another, in two steps: collecting the items, then writing them out. The result is read back
 * through the engine's own AssetCatalog, so the writer and the reader are held to the same format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CatalogBuilder.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/ContentFixture.h"

using namespace nk::tools;
namespace fs = std::filesystem;

namespace {

TEST(CatalogBuilder, FileNamesGiveKeyAndLabels) {
    // The part before the first '@' is the key and each later part a label, in file order. An
    // empty part anywhere makes the name invalid, as in "Panel@@EN".
    struct Case {
        const char* stem;
        bool ok;
        const char* key;
        std::vector<std::string> labels;
    };
    const Case cases[] = {{"LoginPanel", true, "LoginPanel", {}},
                          {"LoginPanel@Type2", true, "LoginPanel", {"Type2"}},
                          {"GameAtlas@EN@Type1", true, "GameAtlas", {"EN", "Type1"}},
                          {"@Type2", false, "", {}},
                          {"Panel@", false, "", {}},
                          {"Panel@@EN", false, "", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        std::string key;
        std::vector<std::string> labels;
        ASSERT_EQ(SplitAssetName(c.stem, key, labels), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(labels, c.labels);
    }
}

class CatalogBuild : public ::testing::Test {
protected:
    void Put(const std::string& relative, const std::string& text) {
        fs::path p = src.path() + relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // The writing step runs only if collecting succeeded, so a failed collection leaves the output
    // folder untouched. No test creates "scenes", so a source folder that does not exist must not
    // fail the build.
    bool Build(std::string& error) {
        std::vector<CatalogSource> sources = {{"template", src.path() + "templates", "templates"},
                                              {"text", src.path() + "tables", "tables"},
                                              {"scene", src.path() + "scenes", "scenes"}};
        std::vector<CatalogItem> items;
        return CollectCatalog(sources, items, error) && WriteCatalog(items, out.path(), error);
    }
    nk::test::TempFolder src, out;
};

TEST_F(CatalogBuild, WritesACatalogueTheAssetSystemReadsAndDropsRemovedFiles) {
    Put("templates/ui/LoginPanel.json", "{}");
    Put("templates/ui/LoginPanel@Type2.json", "{\"v\": 2}");
    // An editor's leftover: it must not become an asset, hence three entries below and not four.
    Put("templates/ui/.LoginPanel.json.swp", "x");
    Put("tables/Global.json", "{\"dataList\": []}");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;

    nk::AssetCatalog catalog;
    ASSERT_TRUE(catalog.LoadFolder(out.path(), error)) << error;
    ASSERT_EQ(catalog.entries().size(), 3u);
    // WithKey gives positions in entries(), not the entries themselves. The labelled variant is
    // expected after the plain one.
    const auto& panels = catalog.WithKey("LoginPanel");
    ASSERT_EQ(panels.size(), 2u);
    const nk::AssetEntry& labelled = catalog.entries()[panels[1]];
    EXPECT_EQ(labelled.type, "template");
    EXPECT_EQ(labelled.labels, std::vector<std::string>{"Type2"});
    EXPECT_EQ(labelled.file, "templates/ui/LoginPanel@Type2.json");
    std::ifstream copied(catalog.PathOf(labelled));
    std::stringstream text;
    text << copied.rdbuf();
    EXPECT_EQ(text.str(), "{\"v\": 2}");

    // Building again into the same folder must also delete the copy of a source that has gone,
    // while leaving the other files in place.
    fs::remove(src.path() + "templates/ui/LoginPanel@Type2.json");
    ASSERT_TRUE(Build(error)) << error;
    ASSERT_TRUE(catalog.LoadFolder(out.path(), error)) << error;
    EXPECT_EQ(catalog.WithKey("LoginPanel").size(), 1u);
    EXPECT_FALSE(fs::exists(out.path() + "templates/ui/LoginPanel@Type2.json"));
    EXPECT_TRUE(fs::exists(out.path() + "tables/Global.json"));
}

TEST_F(CatalogBuild, TwoFilesForTheSameAssetAreAnError) {
    // The same key with the same two labels in another order counts as the same asset, even from
    // different subfolders.
    Put("templates/a/Coin@EN@Type1.json", "{}");
    Put("templates/b/Coin@Type1@EN.json", "{}");
    std::string error;
    EXPECT_FALSE(Build(error));
    EXPECT_NE(error.find("'Coin'"), std::string::npos) << error;
    EXPECT_NE(error.find("a/Coin@EN@Type1.json"), std::string::npos) << error;
    // A catalogue must not appear after a failed build.
    EXPECT_FALSE(fs::exists(out.path() + "catalog.json"));
}

}  // namespace
