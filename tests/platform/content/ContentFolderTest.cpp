/*
 * Pins down which names ContentFolder turns into paths below its root. The first test works on the
 * text of the name alone, with a table of accepted and refused spellings. The second builds real
 * folders and links on disk, because a name that reads as plain can still lead outside through a
 * symbolic link.
 */
#include "platform/content/ContentFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using nk::ContentFolder;

namespace {

TEST(ContentFolder, AcceptsOnlyPlainRelativePaths) {
    struct Case {
        std::string path;
        bool plain;
    };
    // Dots are refused only as a whole part, so "a..b" and ".hidden" pass while "tables/.." fails
    // even though it stays inside the root. The name with a NUL gives its length of 10, since the
    // string would otherwise end at "tables/a" and be plain.
    const Case cases[] = {
        {"tables/Global.json", true},
        {"templates/ui/LoginPanel@Type2.json", true},
        {"a..b/.hidden", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../catalog.json", false},
        {"tables/../../outside", false},
        {"tables/..", false},
        {"./tables/Global.json", false},
        {"tables//Global.json", false},
        {"tables/", false},
        {"tables\\..\\..\\outside", false},
        {"C:outside", false},
        {std::string("tables/a\0b", 10), false},
        {"tables/a\nb", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ContentFolder::IsPlainRelativePath(c.path, error), c.plain) << c.path;
        EXPECT_EQ(error.empty(), c.plain) << c.path << ": " << error;
        ContentFolder folder("/cache");
        std::optional<fs::path> resolved = folder.Resolve(c.path, error);
        EXPECT_EQ(resolved.has_value(), c.plain) << c.path;
        if (resolved) {
            EXPECT_EQ(*resolved, fs::path("/cache") / c.path);
        }
    }
}

TEST(ContentFolder, RefusesPathsThroughSymbolicLinks) {
    fs::path root = fs::temp_directory_path() / ("nk_content_folder_" + std::to_string(getpid()));
    // A sibling of the root, not a child, so a link to it really leaves the folder.
    fs::path outside = root.string() + "_outside";
    fs::remove_all(root);
    fs::remove_all(outside);
    fs::create_directories(root / "tables");
    fs::create_directories(outside);
    std::ofstream(outside / "secret.json") << "{}";
    fs::create_directory_symlink(outside, root / "linked");
    // This link is the last part of a path, while "linked" is also tried as a folder in the middle
    // of one.
    fs::create_symlink(outside / "secret.json", root / "tables" / "Global.json");

    ContentFolder folder(root);
    std::string error;
    EXPECT_FALSE(folder.Resolve("linked/secret.json", error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(folder.Resolve("linked", error));
    EXPECT_FALSE(folder.Resolve("tables/Global.json", error));
    // Parts that do not exist yet are where a download will go.
    EXPECT_EQ(folder.Resolve("tables/ConfigSkin.json", error), root / "tables/ConfigSkin.json");
    EXPECT_EQ(folder.Resolve("fonts/new/DejaVuSans.ttf", error), root / "fonts/new/DejaVuSans.ttf");

    // The checks above are all EXPECTs, so a failed one still reaches this cleanup.
    fs::remove_all(root);
    fs::remove_all(outside);
}

}  // namespace
