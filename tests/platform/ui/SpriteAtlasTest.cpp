/*
 * Checks sprite atlases from both ends: the content that ships must load with the sprites, borders
 * and pixels the game relies on, and broken atlas tables must be refused with one clear error. The
 * shipped tests open the real content directory through an asset fixture and look sprites up by
 * name. The broken ones write a small table and texture into a content fixture of their own, then
 * load it while capturing the log. Loading reports failure through a null pointer, so tests assert
 * the atlas before using it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/assets/ContentFixture.h"
#include "platform/log/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiAssetFixture.h"

using namespace nk;

namespace {

// Keeps the container's own iteration order, so comparing two results checks the order of the
// names as well as the names.
std::vector<std::string> NamesOf(const SpriteAtlas& atlas) {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : atlas.sprites()) names.push_back(name);
    return names;
}

}  // namespace

TEST(ShippedAtlases, LanguageVariantsLoadByLabelWithTheSameSprites) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    std::shared_ptr<const SpriteAtlas> en = ui.Load<SpriteAtlas>("UIAtlas", "EN");
    ASSERT_TRUE(en);
    EXPECT_EQ(en->name(), "UIAtlas");
    // Guards the name comparison below, which two empty atlases would also pass.
    EXPECT_GT(en->spriteCount(), 10u);
    for (const char* label : {"CN", "TW"}) {
        SCOPED_TRACE(label);
        std::shared_ptr<const SpriteAtlas> other = ui.Load<SpriteAtlas>("UIAtlas", label);
        ASSERT_TRUE(other);
        // Compares pointers: each label must give its own atlas object, although both report the
        // same name.
        EXPECT_NE(other, en);
        EXPECT_EQ(other->name(), "UIAtlas");
        EXPECT_EQ(NamesOf(*other), NamesOf(*en));
        // The captions differ: the same sprite is another picture.
        EXPECT_NE(other->texture()->pixels(), en->texture()->pixels());
    }
    std::shared_ptr<const Sprite> button = en->GetSprite("btn_continue");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->name, "btn_continue");
    // A sprite shares its atlas's texture and finds its picture there through position and size.
    EXPECT_EQ(button->texture, en->texture());
    EXPECT_EQ(button->size, Vec2(260, 100));
    EXPECT_EQ(en->GetSprite("no_such_sprite"), nullptr);

    // Capturing starts after the successful loads, so the single line counted belongs to the label
    // that does not exist.
    LogCapture log;
    EXPECT_FALSE(ui.Load<SpriteAtlas>("UIAtlas", "FR"));
    EXPECT_EQ(log.Count("asset 'UIAtlas'"), 1);
}

TEST(ShippedAtlases, SharedPiecesKeepTheirBordersAndPixels) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    std::shared_ptr<const SpriteAtlas> atlas = ui.Load<SpriteAtlas>("Atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "Atlas");
    for (const char* name : {"panel_bg", "btn_green", "btn_yellow", "bar_bg", "bar_fill_red",
                             "icon_coin", "red_point", "loading_bar_frame", "loading_bar_fill",
                             "joystick_base", "joystick_knob", "icon_alert", "icon_trace"})
        EXPECT_TRUE(atlas->GetSprite(name)) << name;

    std::shared_ptr<const Sprite> button = atlas->GetSprite("btn_green");
    ASSERT_TRUE(button);
    // The border numbers are in pixels; the bottom one is larger than the other three, so a mix-up
    // of sides would be noticed.
    EXPECT_TRUE(button->HasBorder());
    EXPECT_EQ(button->borderLeft, 40);
    EXPECT_EQ(button->borderBottom, 44);
    EXPECT_EQ(button->borderRight, 40);
    EXPECT_EQ(button->borderTop, 40);
    EXPECT_FALSE(atlas->GetSprite("icon_coin")->HasBorder());

    // The rect finds the picture in the texture, rows counted from the bottom: the red fill's
    // middle is red, the green button's lip (its lowest rows) darker than its face.
    const Texture& texture = *atlas->texture();
    std::shared_ptr<const Sprite> red = atlas->GetSprite("bar_fill_red");
    // Position is the lower-left pixel of the rect, so adding half the size lands in the middle of
    // the picture.
    Color mid = texture.GetPixel(int(red->position.x + red->size.x / 2),
                                 int(red->position.y + red->size.y / 2));
    EXPECT_GT(mid.r, 0.9f);
    EXPECT_LT(mid.g, 0.5f);
    const int x = int(button->position.x + button->size.x / 2);
    // Three rows up from the bottom edge is inside the lip. If rows were counted from the top,
    // this would sample the wrong part of the texture.
    Color lip = texture.GetPixel(x, int(button->position.y + 3));
    Color face = texture.GetPixel(x, int(button->position.y + button->size.y / 2));
    EXPECT_GT(face.g, lip.g + 0.1f);
    // This pixel lies two columns outside the rect and has to be fully transparent, so the piece
    // needs clear space to its left in the texture.
    EXPECT_EQ(texture.GetPixel(int(button->position.x - 2), int(button->position.y)).a, 0.f);
}

TEST(ShippedAtlases, TemplatesNameASpriteByAtlasAndSpriteName) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    ui.engine.Use<AssetSystem>();  // what template fields resolve through
    struct Case {
        const char* key;
        const char* why;  // empty: the sprite resolves
    };
    // A key needs both an atlas and a sprite name. Leaving out the slash or the name after it
    // gives the same message about the expected form, while a well-formed key fails on whichever
    // part is not found.
    const Case cases[] = {
        {"Atlas/bar_bg", ""},
        {"Atlas/no_such_sprite", "atlas 'Atlas' has no sprite 'no_such_sprite'"},
        {"Atlas", "'<atlas>/<sprite>'"},
        {"Atlas/", "'<atlas>/<sprite>'"},
        {"NoSuchAtlas/bar_bg", "no such key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Resolve fills this in on failure; a fresh string for each case keeps an earlier reason
        // from matching.
        std::string why;
        std::shared_ptr<const Sprite> sprite = AssetResolvers::Resolve<Sprite>(c.key, why);
        if (*c.why == 0) {
            ASSERT_TRUE(sprite) << why;
            EXPECT_EQ(sprite->name, "bar_bg");
            EXPECT_TRUE(sprite->texture);
        } else {
            EXPECT_FALSE(sprite);
            // Only a fragment is searched for, so the rest of the message may change freely.
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST(ShippedAtlases, EverySkinHasItsHeadInTheMainAtlas) {
    test::UiAssetFixture ui(NK_CONTENT_DIR);
    std::shared_ptr<const SpriteAtlas> atlas = ui.Load<SpriteAtlas>("MainUIAtlas");
    ASSERT_TRUE(atlas);
    std::ifstream in(std::string(NK_SOURCE_DIR) + "/content/tables/ConfigSkin.json");
    // If the file cannot be read, parse throws on the empty input and the test fails here.
    nlohmann::json skins = nlohmann::json::parse(in);
    // Indexing a missing "dataList" yields null with size 0, so this also stops the loop below
    // from passing with nothing to check. The count has to be updated along with the table.
    ASSERT_EQ(skins["dataList"].size(), 12u);
    for (const nlohmann::json& skin : skins["dataList"])
        EXPECT_TRUE(atlas->GetSprite(skin["head"].get<std::string>())) << skin["head"];
}

namespace {

// One broken table and the text its error must contain. The label also becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct BadCase {
    const char* label;
    std::string table;
    const char* fragment;
};

const std::string kGoodSprite = R"({"name": "dot", "rect": [0, 0, 2, 2]})";

// The texture argument is inserted as raw JSON, so callers supply the quotes themselves.
// Table(kGoodSprite) gives {"texture": "tex.png", "sprites": [{"name": "dot", "rect": [0, 0, 2,
// 2]}]}.
std::string Table(const std::string& sprites, const std::string& texture = "\"tex.png\"") {
    return R"({"texture": )" + texture + R"(, "sprites": [)" + sprites + "]}";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BadCase; failures then print the label instead of raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.label;
}

class BadAtlasTest : public ::testing::TestWithParam<BadCase> {};

}  // namespace

TEST_P(BadAtlasTest, OneErrorLineAndNoAtlas) {
    const BadCase& c = GetParam();
    test::ContentFixture content;
    content.Add("Icons", "sprite-atlas", c.table.c_str());
    // Four bytes for each of 4x4 pixels, 64 in all, every one 255: an opaque white picture. Its
    // size is what the rect cases are measured against.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    ASSERT_TRUE(WritePngFile(content.dir() + "sprite-atlas/tex.png", 4, 4, pixels));
    // Has the right extension but no image data, so the load gets past finding the file and fails
    // on decoding it.
    content.WriteFile("sprite-atlas/notapng.png", "plain text");
    test::UiAssetFixture ui(content.dir());
    LogCapture log;
    EXPECT_FALSE(ui.Load<SpriteAtlas>("Icons"));
    // Exactly one line: a second message about the same fault would fail too. Asserting the count
    // first also makes reading entry 0 valid.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Error);
    EXPECT_NE(log.Lines()[0].text.find("asset 'Icons'"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.fragment), std::string::npos) << log.Lines()[0].text;
}

// Each table breaks one rule and keeps the rest in order, so the fragment shows which check
// refused it. RectOutside starts at 2 and is 3 wide, reaching 5 in a texture of 4; BorderTooWide
// asks for 1 + 2 = 3 pixels across a sprite of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAtlasTest,
    ::testing::Values(
        BadCase{"NotJson", "{\"texture\": ", "not a JSON object"},
        BadCase{"NoTexture", R"({"sprites": []})", "\"texture\" must name"},
        BadCase{"TextureOutside", Table(kGoodSprite, "\"../tex.png\""), "a file name beside"},
        BadCase{"TextureMissing", Table(kGoodSprite, "\"gone.png\""), "cannot read its texture"},
        BadCase{"TextureNotAnImage", Table(kGoodSprite, "\"notapng.png\""),
                "cannot read its texture"},
        BadCase{"NoSpriteList", R"({"texture": "tex.png", "sprites": {}})", "\"sprites\" must"},
        BadCase{"UnnamedSprite", Table(R"({"rect": [0, 0, 2, 2]})"), "non-empty \"name\""},
        BadCase{"RectOutside", Table(R"({"name": "big", "rect": [2, 2, 3, 2]})"),
                "sprite 'big': its rect lies outside the 4x4 texture"},
        BadCase{"RectNegative", Table(R"({"name": "neg", "rect": [-1, 0, 2, 2]})"),
                "sprite 'neg': \"rect\" must be"},
        BadCase{"RectEmpty", Table(R"({"name": "flat", "rect": [0, 0, 2, 0]})"),
                "sprite 'flat': \"rect\" must be"},
        BadCase{"BorderTooWide",
                Table(R"({"name": "wide", "rect": [0, 0, 2, 2], "border": [1, 0, 2, 0]})"),
                "sprite 'wide': \"border\""},
        BadCase{"TwoOfOneName", Table(kGoodSprite + "," + kGoodSprite),
                "two sprites are named 'dot'"}),
    [](const auto& info) { return std::string(info.param.label); });
