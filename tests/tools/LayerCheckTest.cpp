/*
 * Checks the include rules between source folders by running CheckLayers on small trees written to
 * a temporary folder. Each test writes its files with Write, passes the root and a list of layers,
 * lowest first, and then reads the report: upward includes, files without a layer and, in one
 * test, the number of includes checked. The files are only read as text and never compiled, so
 * they may include one another in a circle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "LayerCheck.h"

namespace {

namespace fs = std::filesystem;
using nk::tools::CheckLayers;
using nk::tools::Layer;

class LayerTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("nk_layers_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& path, const std::string& text) {
        // An output stream does not create folders, so the parent has to exist first.
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }

    // The tests name files relative to this folder, and the report does the same.
    fs::path root;
    // base < services (two folders that may use each other) < top
    const std::vector<Layer> layers{{{"base"}}, {{"services/ui", "services/net"}}, {{"top"}}};
};

TEST_F(LayerTree, IncludesDownwardSidewaysInALayerAndBesideTheFileAreAllowed) {
    Write("base/Log.h", "#pragma once\n");
    Write("base/deep/Pool.h", "#include \"base/Log.h\"\n");
    // Panel.h and Http.h include each other, which covers both directions within the services
    // layer.
    Write("services/ui/Panel.h",
          "#include \"base/deep/Pool.h\"\n#include \"services/net/Http.h\"\n");
    Write("services/net/Http.h", "#include \"services/ui/Panel.h\"\n#include <vector>\n");
    Write("top/Game.cpp",
          "#include \"Game.h\"\n#include \"services/ui/Panel.h\"\n#include \"gtest/gtest.h\"\n");
    // Blanks before and after the # are legal, so the check has to recognise this line as an
    // include.
    Write("top/Game.h", "  #  include \"base/Log.h\"\n");
    // The seven are one in Pool.h, two in Panel.h, one in Http.h (<vector> does not count), two in
    // Game.cpp and one in Game.h.
    const auto report = CheckLayers(root, layers);
    EXPECT_TRUE(report.upward.empty());
    EXPECT_TRUE(report.unplaced.empty());
    // The header outside the tree (gtest) is not counted; the one beside Game.cpp is.
    EXPECT_EQ(report.includesChecked, 7);
}

TEST_F(LayerTree, AnUpwardIncludeIsReportedWithItsFileLineAndFolders) {
    Write("top/Game.h", "#pragma once\n");
    Write("services/net/Http.h", "#pragma once\n");
    // The upward include stands on the third line, so the expected 3 shows that lines are counted
    // from 1.
    Write("base/deep/Pool.cpp", "// pools\n#include <string>\n#include \"services/net/Http.h\"\n");
    Write("services/ui/Panel.cpp", "#include \"top/Game.h\"\n");
    Write("loose/Orphan.h", "#pragma once\n");
    const auto report = CheckLayers(root, layers);
    // The entries are read by index below, so the count must hold first, and base has to be
    // reported before services.
    ASSERT_EQ(report.upward.size(), 2u);
    EXPECT_EQ(report.upward[0].file, "base/deep/Pool.cpp");
    EXPECT_EQ(report.upward[0].line, 3);
    EXPECT_EQ(report.upward[0].header, "services/net/Http.h");
    // The report gives the folder as the layer list names it: "base", not the file's own
    // "base/deep".
    EXPECT_EQ(report.upward[0].fromFolder, "base");
    EXPECT_EQ(report.upward[0].toFolder, "services/net");
    EXPECT_EQ(report.upward[1].file, "services/ui/Panel.cpp");
    EXPECT_EQ(report.upward[1].toFolder, "top");
    // A file whose folder no layer names is an error too: it would escape the check.
    ASSERT_EQ(report.unplaced.size(), 1u);
    EXPECT_EQ(report.unplaced[0], "loose/Orphan.h");
}

TEST_F(LayerTree, ASubFolderNamedAsALayerOfItsOwnLeavesItsParentsLayer) {
    // "top/inner" sits below its parent folder: the parent may use it, not the other way.
    const std::vector<Layer> nested{{{"top/inner"}}, {{"top"}}};
    Write("top/inner/Part.h", "#include \"top/Whole.h\"\n");
    Write("top/Whole.h", "#include \"top/inner/Part.h\"\n");
    const auto report = CheckLayers(root, nested);
    ASSERT_EQ(report.upward.size(), 1u);
    EXPECT_EQ(report.upward[0].file, "top/inner/Part.h");
    EXPECT_EQ(report.upward[0].toFolder, "top");
}

}  // namespace
