#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/CanvasBatch.h"
#include "platform/render/RenderSystem.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/ui/DefaultFonts.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFonts.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UIFixtures.h"
#include "platform/ui/UiAssetFixture.h"
#include "support/AllocationCounter.h"

using namespace nk;
using namespace nk::test;

namespace {

class TextWidget : public testing::Test {
protected:
    void SetUp() override {
        NK_REQUIRE_TEXT_FONTS();
        // The fonts are given before anything is drawn, so the fixture's tests do not depend on
        // the content's own fonts.
        engine.Use<DefaultFonts>().SetStack(TextFonts::Get().stack);
        // The node gets no image, so the quads in a draw are glyphs alone; the counts and the
        // at(0) below rely on that.
        RectTransform* node = MakeNode(engine, *canvas, "Label", {0, 0}, {300, 100}, false);
        text = node->gameObject().AddComponent<Text>();
        text->text = "Play again";
        text->fontSize = 30;
    }

    // The quads of one draw of the whole UI.
    const std::vector<CanvasQuad>& Draw() {
        // The returned reference shows the batch's own quads, so the next Draw replaces them. A
        // test copies out what it wants to compare later.
        batch.Clear();
        engine.Use<UISystem>().Draw(batch);
        return batch.quads();
    }

    // The engine is declared before the canvas because the canvas's initialiser already uses it.
    Engine engine;
    Canvas* canvas = MakeCanvas(engine);
    Text* text = nullptr;
    CanvasBatch batch;
};

TEST_F(TextWidget, LaysOutAgainOnlyWhenTheTextASettingOrTheSizeChanges) {
    struct Case {
        const char* what;
        std::function<void(Text&)> change;
        bool relayout;
    };
    // The changes pile up on the same label, so each case has to set a value that differs from
    // what SetUp and the earlier cases left. The width, for example, goes from 300 to 200.
    const Case cases[] = {
        {"nothing", [](Text&) {}, false},
        {"colour",
         [](Text& t) {
             t.color = Color{0.5f, 0.5f, 0.5f, 1};
         },
         false},
        {"moved",
         [](Text& t) {
             t.GetComponent<RectTransform>()->anchoredPosition = {40, 9};
         },
         false},
        {"text", [](Text& t) { t.text = "Next level"; }, true},
        {"font size", [](Text& t) { t.fontSize = 24; }, true},
        {"alignment", [](Text& t) { t.alignment = TextAnchor::MiddleCenter; }, true},
        {"line spacing", [](Text& t) { t.lineSpacing = 1.5f; }, true},
        {"wrapping", [](Text& t) { t.horizontalOverflow = HorizontalWrapMode::Overflow; }, true},
        {"rich text", [](Text& t) { t.richText = false; }, true},
        {"width",
         [](Text& t) {
             t.GetComponent<RectTransform>()->sizeDelta = {200, 100};
         },
         true},
    };
    // The first draw pays for the initial layout, so that the "nothing" case really starts from a
    // laid out text.
    Draw();
    for (const Case& c : cases) {
        const int before = text->layoutCount();
        c.change(*text);
        Draw();
        // The second draw shows that one change costs one layout in total, not one per draw.
        Draw();
        EXPECT_EQ(text->layoutCount() - before, c.relayout ? 1 : 0) << c.what;
    }
}

TEST_F(TextWidget, DrawsEveryGlyphAtTheRectInItsColourAndTagsKeepTheirOwn) {
    text->text = "Get <color=#ff0000>100</color>";
    text->alignment = TextAnchor::MiddleLeft;
    RectTransform* node = text->GetComponent<RectTransform>();
    const auto& first = Draw();
    ASSERT_EQ(first.size(), 6u);  // the space draws nothing
    const UIRect rect = node->worldRect();
    for (const CanvasQuad& q : first) {
        EXPECT_GE(q.corners[0].x, rect.min.x);
        EXPECT_LE(q.corners[2].x, rect.max.x);
        EXPECT_GT(q.corners[0].y, rect.min.y);
        EXPECT_LT(q.corners[2].y, rect.max.y);
        EXPECT_NE(q.texture, nullptr);
    }
    // Copied as a number, because the next Draw refills the vector that first refers to.
    const float firstX = first[0].corners[0].x;

    // Greyed and moved: the same glyphs, shifted, the plain ones grey, the tagged ones red
    // at the text's alpha.
    text->color = Color{0.4f, 0.4f, 0.4f, 0.5f};
    node->anchoredPosition = {25, 0};
    const int layouts = text->layoutCount();
    const auto& greyed = Draw();
    ASSERT_EQ(greyed.size(), 6u);
    EXPECT_EQ(text->layoutCount(), layouts);
    EXPECT_NEAR(greyed[0].corners[0].x, firstX + 25, 1e-3f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(greyed[i].color, (Color{0.4f, 0.4f, 0.4f, 0.5f}));
    for (int i = 3; i < 6; ++i) EXPECT_EQ(greyed[i].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(TextWidget, GlyphsAreRasterisedAtTheScreensPixelsPerCanvasUnit) {
    text->text = "H";
    // The pixels one glyph quad spans in its page, per canvas unit it covers on screen.
    auto pixelsPerUnit = [&] {
        const CanvasQuad& q = Draw().at(0);
        // UVs are fractions of the page, so their width times the page size gives pixels. A glyph
        // 20 units wide that spans 40 page pixels gives 2.
        const float pagePixels = (q.uvs[2].x - q.uvs[0].x) * GlyphCache::kDefaultPageSize;
        return pagePixels / (q.corners[2].x - q.corners[0].x);
    };
    EXPECT_NEAR(pixelsPerUnit(), 1, 0.01f);
    engine.Use<RenderSystem>().SetScreen(1500, 2660, {0, 0, 1500, 2660});
    EXPECT_NEAR(pixelsPerUnit(), 2, 0.01f);
    // One layout for the first draw and one for the new screen size: a change of scale lays the
    // text out again although no setting changed.
    EXPECT_EQ(text->layoutCount(), 2);
}

// A canvas's smallest text size holds on a small screen: a 26-unit label on a 360-pixel
// wide screen (12.5 pixels) is set 16 pixels tall, a large one keeps its own size, and the
// preferred width grows with it (a label laid out beside it can make room).
TEST_F(TextWidget, ASmallScreenSetsSmallTextsAtTheCanvassSmallestPixelSize) {
    text->text = "H";
    text->fontSize = 26;
    // The glyph's height on screen in pixels, from its quad in design units.
    auto screenHeight = [&](float screenWidth) {
        const CanvasQuad& q = Draw().at(0);
        return (q.corners[2].y - q.corners[0].y) * screenWidth / 750;
    };
    engine.Use<RenderSystem>().SetScreen(360, 640, {0, 0, 360, 640});
    const float plain = screenHeight(360);
    const float plainWidth = text->PreferredWidth();
    canvas->minTextPixels = 16;
    const float raised = screenHeight(360);
    EXPECT_NEAR(raised / plain, 16 / (26 * 360 / 750.f), 0.08f);
    EXPECT_NEAR(text->PreferredWidth() / plainWidth, raised / plain, 0.08f);

    text->fontSize = 60;  // 29 pixels: above the floor, left alone
    const float large = screenHeight(360);
    canvas->minTextPixels = 0;
    EXPECT_FLOAT_EQ(screenHeight(360), large);
}

TEST_F(TextWidget, PreferredSizeShowsTheWholeText) {
    text->text = "a long line that has to wrap inside the label";
    Draw();
    const float width = text->PreferredWidth();
    EXPECT_GT(width, 300);  // wider than the label: it wraps there
    // Two font sizes separate the cases: wrapped text is taller than 60, a single line is lower.
    EXPECT_GT(text->PreferredHeight(), 2 * 30.f);

    // The spare unit keeps rounding from wrapping the last word.
    text->GetComponent<RectTransform>()->sizeDelta = {width + 1, 100};
    Draw();
    EXPECT_LT(text->PreferredHeight(), 2 * 30.f);
}

TEST_F(TextWidget, ASteadyFrameAllocatesNothing) {
    text->text = "Level 3  <color=#ffcc00>关卡</color>";
    Draw();
    // Counting starts after the first draw, which may allocate for layout, glyphs and quads.
    const long before = AllocationCount();
    for (int i = 0; i < 10; ++i) {
        text->color.a = 1 - 0.05f * i;  // a fade costs no layout either
        Draw();
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

// Templates name the text's fields, and a text without fonts given falls back on the
// content's DejaVuSans and wqy-microhei.
TEST(TextTemplate, ReadsItsFieldsByNameAndDrawsInTheContentsFonts) {
    UiAssetFixture ui(NK_CONTENT_DIR);
    RegisterUIComponents();
    TemplateLibrary library;
    ASSERT_TRUE(library.Add("Title", R"({"name": "Title", "components": [
        {"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 80]}},
        {"type": "Text", "fields": {"text": "Shop 商店", "fontSize": 36, "color": "#ffcc00",
          "alignment": "MiddleCenter", "lineSpacing": 1.2, "horizontalOverflow": "Overflow",
          "richText": false, "raycastTarget": false}}]}]})"));
    GameObject* root = library.Instantiate("Title");
    ASSERT_NE(root, nullptr);
    Text* text = root->transform().Find("Label")->gameObject().GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Shop 商店");
    EXPECT_EQ(text->fontSize, 36);
    // The hex digits cc are 204, and 204 / 255 is 0.8.
    EXPECT_EQ(text->color, (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(text->lineSpacing, 1.2f);
    EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);
    EXPECT_FALSE(text->richText);
    EXPECT_FALSE(text->raycastTarget);

    const FontStack& fonts = ui.engine.Use<DefaultFonts>().stack();
    ASSERT_EQ(fonts.fonts().size(), 2u);
    EXPECT_TRUE(fonts.fonts()[1]->HasGlyph(U'商'));
    CanvasBatch batch;
    ui.engine.Use<UISystem>().Draw(batch);
    // Four Latin letters and two Chinese ones; the space adds no quad.
    EXPECT_EQ(batch.size(), 6u);
}

// A character the content's fonts lack (a player's name) draws nothing while the whole
// Chinese font loads, on a later frame and once for every text that asks; then it draws.
TEST(TextTemplate, ACharacterTheShippedFontsLackLoadsTheWholeFontOnceAndThenDraws) {
    UiAssetFixture ui(NK_CONTENT_DIR);
    Canvas* canvas = MakeCanvas(ui.engine);
    auto label = [&](const char* name, const char* s) {
        Text* t = MakeNode(ui.engine, *canvas, name, {0, 0}, {600, 100}, false)
                      ->gameObject()
                      .AddComponent<Text>();
        t->text = s;
        return t;
    };
    Text* player = label("Player", "Ann 龘");
    Text* other = label("Other", "鑫");
    CanvasBatch batch;
    auto draw = [&] {
        batch.Clear();
        ui.engine.Use<UISystem>().Draw(batch);
        return batch.size();
    };
    AssetSystem& assets = ui.engine.Use<AssetSystem>();
    const FontStack& fonts = ui.engine.Use<DefaultFonts>().stack();
    ASSERT_EQ(fonts.fonts().size(), 2u);
    ASSERT_FALSE(fonts.fonts()[1]->HasGlyph(U'龘'));

    EXPECT_EQ(draw(), 3u);  // "Ann": no box, nothing in place of the two missing
    EXPECT_EQ(assets.pendingCount(), 1u);
    EXPECT_TRUE(fonts.fallbackPending());
    for (int i = 0; i < 3; ++i) ui.engine.Frame(1.f / 60);
    ASSERT_EQ(fonts.fonts().size(), 3u);
    EXPECT_FALSE(fonts.fallbackPending());
    EXPECT_TRUE(fonts.fonts()[2]->HasGlyph(U'龘'));

    EXPECT_EQ(draw(), 5u);
    EXPECT_EQ(player->layoutCount(), 2);
    EXPECT_EQ(other->layoutCount(), 2);
    // A character no font holds now shows the missing-glyph box, and loads nothing more.
    label("Unknown", "\U0010FFFD");
    EXPECT_EQ(draw(), 6u);
    EXPECT_EQ(assets.pendingCount(), 0u);
    EXPECT_EQ(fonts.fonts().size(), 3u);
}

}  // namespace
