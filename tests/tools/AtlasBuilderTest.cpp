// The atlas tool end to end: real SVG files through rsvg-convert into a PNG and a sprite table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "AtlasBuilder.h"
#include "SvgRaster.h"
#include "platform/assets/ContentFixture.h"

using namespace nk::tools;

namespace {

// Builds a one-rectangle SVG whose fill covers the whole picture, so a packed sprite has the same
// colour at its corners as in its middle. rootAttributes is pasted right after the closing quote
// of height, so it must begin with a space.
std::string Rect(int w, int h, const char* colour, const char* rootAttributes = "") {
    std::ostringstream s;
    s << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << w << R"(" height=")" << h << '"'
      << rootAttributes << "><rect width=\"" << w << "\" height=\"" << h << "\" fill=\"" << colour
      << "\"/></svg>\n";
    return s.str();
}

class AtlasBuilderTest : public ::testing::Test {
protected:
    // Path pieces are joined as plain strings, so dir() has to end in a separator. The temporary
    // stream closes at the end of its statement, which puts the text on disk before BuildAtlas
    // reads it.
    void Svg(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir() + "svg");
        std::ofstream(dir() + "svg/" + name + ".svg") << text;
    }
    AtlasOptions Options() const {
        return {dir() + "svg", dir() + "out/Icons.json", dir() + "out/Icons.png", 3, 1024};
    }
    const std::string& dir() const { return folder.path(); }

    // gtest constructs the fixture anew for each test, so files one test writes do not reach the
    // next through this member.
    nk::test::TempFolder folder;
};

}  // namespace

// Builds two sprites of different shape and colour, then checks the table against the pixels: each
// sprite is found by name, its rect is used to look into the PNG, and the colours there must be
// its own. The order of the table and the places chosen by the packer stay free.
TEST_F(AtlasBuilderTest, PacksEverySvgIntoOnePngAndASpriteTable) {
    Svg("red", Rect(20, 10, "#ff0000", R"( data-border="2 3 4 1")"));
    Svg("blue", Rect(8, 30, "#0000ff"));
    std::string error;
    ASSERT_TRUE(BuildAtlas(Options(), error)) << error;

    std::ifstream in(dir() + "out/Icons.json");
    nlohmann::json table = nlohmann::json::parse(in);
    EXPECT_EQ(table["texture"], "Icons.png");
    ASSERT_EQ(table["sprites"].size(), 2u);
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why a pixel below
    // is four bytes wide.
    stbi_uc* png = stbi_load((dir() + "out/Icons.png").c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(png);
    struct Expected {
        const char* name;
        int width, height;
        nlohmann::json border;
        uint8_t r, b;
    };
    // blue declares no border and expects a null json; red expects its four numbers in the order
    // they were written.
    for (const Expected& e : {Expected{"blue", 8, 30, nullptr, 0, 255},
                              Expected{"red", 20, 10, {2, 3, 4, 1}, 255, 0}}) {
        SCOPED_TRACE(e.name);
        const nlohmann::json* sprite = nullptr;
        for (const nlohmann::json& s : table["sprites"])
            if (s["name"] == e.name) sprite = &s;
        ASSERT_TRUE(sprite);
        const int x = (*sprite)["rect"][0], y = (*sprite)["rect"][1];
        EXPECT_EQ((*sprite)["rect"][2], e.width);
        EXPECT_EQ((*sprite)["rect"][3], e.height);
        // value() falls back to a null json when the key is absent, so a sprite without a border
        // must leave the key out or null.
        EXPECT_EQ(sprite->value("border", nlohmann::json()), e.border);
        // The table counts rows from the bottom; the file stores the top row first.
        auto pixel = [&](int px, int pyFromBottom) {
            // Flips the row: row 0 from the bottom is row h - 1 of the file, and row h - 1 from
            // the bottom is file row 0.
            return png + (static_cast<size_t>(h - 1 - pyFromBottom) * w + px) * 4;
        };
        // Two opposite corners catch a rect that is shifted, flipped or one pixel too large. For
        // red they are (x, y) and (x + 19, y + 9).
        for (auto [px, py] : {std::pair{x, y}, std::pair{x + e.width - 1, y + e.height - 1}}) {
            const stbi_uc* p = pixel(px, py);
            EXPECT_EQ(p[0], e.r);
            EXPECT_EQ(p[2], e.b);
            EXPECT_EQ(p[3], 255);
        }
        // Of the padding of 3, one pixel repeats the sprite's edge and the rest stays clear.
        for (auto [px, py] : {std::pair{x - 1, y}, std::pair{x, y + e.height}})
            EXPECT_EQ(std::vector<stbi_uc>(pixel(px, py), pixel(px, py) + 4),
                      std::vector<stbi_uc>(pixel(x, y), pixel(x, y) + 4));
        // Pixel x - 1 is the repeated edge, so x - 2 is the first that must have zero alpha; the
        // next two lines probe above the top edge and off the lower right corner.
        EXPECT_EQ(pixel(x - 2, y)[3], 0);
        EXPECT_EQ(pixel(x, y + e.height + 1)[3], 0);
        EXPECT_EQ(pixel(x + e.width + 1, y - 2)[3], 0);
    }
    stbi_image_free(png);
}

// A single bad source must fail the whole build, even with a good sprite beside it, and leave
// neither output file behind.
TEST_F(AtlasBuilderTest, ABadSourceNamesTheFileAndWritesNothing) {
    struct Case {
        const char* svg;  // besides a good sprite
        const char* fragment;
    };
    // In the first case the opposite borders add up: 6 + 6 = 12 exceeds the width of 10, though
    // each 6 alone would fit.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" data-border="6 0 6 0"/>)",
         "data-border is larger than the 10x10 picture"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" data-border="1 2"/>)",
         "one or four whole numbers"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect</svg>",
         "rsvg-convert failed"},
        {"not an svg at all", "no <svg> root element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // Both folders go before each case, so neither an earlier bad.svg nor an earlier output
        // can decide the result.
        std::filesystem::remove_all(dir() + "svg");
        std::filesystem::remove_all(dir() + "out");
        Svg("good", Rect(4, 4, "#00ff00"));
        Svg("bad", c.svg);
        std::string error;
        EXPECT_FALSE(BuildAtlas(Options(), error));
        EXPECT_NE(error.find("bad.svg"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(dir() + "out/Icons.json"));
        EXPECT_FALSE(std::filesystem::exists(dir() + "out/Icons.png"));
    }
    std::filesystem::remove_all(dir() + "svg");
    // The source folder exists but is empty, so the error has to come from finding no SVG and not
    // from a missing folder.
    std::filesystem::create_directories(dir() + "svg");
    std::string error;
    EXPECT_FALSE(BuildAtlas(Options(), error));
    EXPECT_NE(error.find("holds no .svg file"), std::string::npos) << error;
}

TEST(SvgBorders, ReadFromTheRootElementOnly) {
    struct Case {
        const char* svg;
        bool ok;
        std::array<int, 4> ltrb;
    };
    // One number stands for all four sides, and a root without the attribute succeeds with zeros.
    // A '>' inside a quoted value does not end the tag, a longer name such as xdata-border does
    // not match, and a comment before the root is skipped. Three numbers, a negative, letters, a
    // missing quote or a root that is not svg must fail.
    const Case cases[] = {
        {R"(<svg width="9" data-border="1 2 3 4">)", true, {1, 2, 3, 4}},
        {R"(<svg data-border = '5' >)", true, {5, 5, 5, 5}},
        {R"(<svg width="9"><rect data-border="1 2 3 4"/></svg>)", true, {0, 0, 0, 0}},
        {R"(<svg title="a > b" xdata-border="7" data-border="8">)", true, {8, 8, 8, 8}},
        {"<?xml version=\"1.0\"?>\n<!-- data-border=\"9\" -->\n<!DOCTYPE svg>\n"
         "<svg\n  data-border=\"0 10 0 10\">",
         true,
         {0, 10, 0, 10}},
        {R"(<svg data-border="1 2 3">)", false, {}},
        {R"(<svg data-border="-1 0 0 0">)", false, {}},
        {R"(<svg data-border="a b c d">)", false, {}},
        {R"(<svg data-border=4>)", false, {}},
        {R"(<svgx data-border="4">)", false, {}},
        {"<!-- <svg data-border=\"4\"> -->", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        Borders borders;
        std::string error;
        EXPECT_EQ(ReadBorders(c.svg, borders, error), c.ok) << error;
        // A failing case states no expected borders, so the values are compared on success alone.
        if (c.ok) {
            EXPECT_EQ(borders.ltrb, c.ltrb);
        }
    }
}
