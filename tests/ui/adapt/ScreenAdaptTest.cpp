/*
 * Checks how the interface adapts its pictures, controls and masked images, using real scene
 * objects in an engine made afresh for each test. Backgrounds are sized by running a frame and
 * reading the rect, while greying is checked by calling UIUtil on a small button tree. The
 * reversed mask is checked twice: first by asking the image for its material directly, then by
 * drawing a canvas and looking at the quads that come out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/Global.h"
#include "platform/engine/Engine.h"
#include "platform/render/CanvasBatch.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StencilMaterials.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "ui/adapt/BgScaler.h"
#include "ui/adapt/ColorCache.h"
#include "ui/adapt/ReverseMaskedImage.h"
#include "ui/adapt/UIUtil.h"

#include "support/UiNode.h"

using namespace Core;

namespace {

class ScreenAdaptTest : public ::testing::Test {
protected:
    nk::GameObject* Node(const std::string& name, nk::GameObject* parent) {
        return UiNode(engine, name, parent);
    }
    // With a match of 0 the canvas takes the reference width and its height follows the screen's
    // shape. A 1080x2340 screen has 1080 / 750 = 1.44 pixels a unit, so the canvas is 2340 / 1.44
    // = 1625 high.
    nk::GameObject* MakeCanvas(nk::Vec2 reference = {750, 1330}, float match = 0) {
        nk::GameObject* o = Node("Canvas", nullptr);
        nk::Canvas* canvas = o->AddComponent<nk::Canvas>();
        canvas->referenceResolution = reference;
        canvas->matchWidthOrHeight = match;
        return o;
    }

    nk::Engine engine;
};

TEST_F(ScreenAdaptTest, BgScalerCoversTheCanvasKeepingThePicturesProportions) {
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        nk::Vec2 reference;
        nk::Vec2 picture, expected;
    };
    const Case cases[] = {
        {"wider picture: the canvas height, the width follows",
         750,
         1330,
         {750, 1330},
         {2000, 1000},
         {2660, 1330}},
        {"narrower picture: the canvas width, the height follows",
         750,
         1330,
         {750, 1330},
         {500, 1000},
         {750, 1500}},
        {"the design picture fits exactly", 750, 1330, {750, 1330}, {750, 1330}, {750, 1330}},
        {"a tall phone: the canvas grows to 750x1625",
         1080,
         2340,
         {750, 1330},
         {2000, 1000},
         {3250, 1625}},
        {"a canvas of 1080x1915.2 is covered by whole units",
         750,
         1330,
         {1080, 1920},
         {1000, 1000},
         {1916, 1916}},
    };
    // The background takes the one canvas side that lets the other reach or pass the edge. On
    // 750x1330, a 2000x1000 picture at full height is 2660 wide; a 500x1000 one would be only 665
    // wide, so it takes the width and becomes 1500 high. Fractions go up: 1915.2 becomes 1916, as
    // 1915 would leave a gap.
    for (const Case& c : cases) {
        engine.Use<nk::RenderSystem>().SetScreen(c.screenWidth, c.screenHeight,
                                                 {0, 0, c.screenWidth, c.screenHeight});
        nk::GameObject* canvas = MakeCanvas(c.reference);
        nk::GameObject* bg = Node("Bg", canvas);
        // The picture's size must be set before the first frame, since the scaler reads it as it
        // starts.
        bg->AddComponent<BgScaler>()->textureOriginSize = c.picture;
        engine.Frame(1.f / 60);  // the scaler sizes the background as it starts
        const nk::Vec2 size = bg->GetComponent<nk::RectTransform>()->sizeDelta;
        EXPECT_EQ(size.x, c.expected.x) << c.what;
        EXPECT_EQ(size.y, c.expected.y) << c.what;
        // The frame after Destroy lets the old canvas go before the next case builds its own.
        engine.scene().Destroy(canvas);
        engine.Frame(1.f / 60);
    }
}

TEST_F(ScreenAdaptTest, SetUsableGreysAControlAndGivesBackItsFirstColours) {
    // SetUsable takes the grey material from this global, so it has to be there before the first
    // call. It is cleared at the end so that it doesn't carry over into other tests.
    Global::GrayMaterial = nk::Material::Create("UI");
    nk::GameObject* buy = Node("Buy", MakeCanvas());
    buy->AddComponent<nk::Image>();
    nk::Button* button = buy->AddComponent<nk::Button>();
    nk::Image* icon = Node("Icon", buy)->AddComponent<nk::Image>();
    nk::Text* price = Node("Price", buy)->AddComponent<nk::Text>();
    const nk::Color gold{1, 0.8f, 0, 1};
    price->color = gold;

    UIUtil::SetUsable(*buy, false);
    UIUtil::SetUsable(*buy, false);  // a second greying keeps the first saved colour
    // Images, the control's own and its child's, are greyed by material; texts are greyed by
    // colour, with the first colour kept in a ColorCache on the text. Without that guard the
    // second call would save the grey as the original.
    EXPECT_EQ(buy->GetComponent<nk::Image>()->material, Global::GrayMaterial);
    EXPECT_EQ(icon->material, Global::GrayMaterial);
    EXPECT_EQ(price->color, Global::DisableColor);
    EXPECT_FALSE(button->interactable);
    ASSERT_NE(price->GetComponent<ColorCache>(), nullptr);
    EXPECT_EQ(price->GetComponent<ColorCache>()->OriginColor, gold);

    UIUtil::SetUsable(*buy, true);
    EXPECT_EQ(buy->GetComponent<nk::Image>()->material, nullptr);
    EXPECT_EQ(icon->material, nullptr);
    EXPECT_EQ(price->color, gold);
    EXPECT_TRUE(button->interactable);

    // Hidden: nothing else changes.
    UIUtil::SetUsable(*buy, false, false);
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_EQ(icon->material, nullptr);
    EXPECT_TRUE(button->interactable);

    // A text that was never greyed keeps its colour.
    nk::Text* title = Node("Title", nullptr)->AddComponent<nk::Text>();
    title->color = gold;
    // With no ColorCache there is nothing to give back, and the call must not add one either.
    UIUtil::ResetColor(*title);
    EXPECT_EQ(title->color, gold);
    EXPECT_EQ(title->GetComponent<ColorCache>(), nullptr);
    Global::GrayMaterial.reset();
}

TEST_F(ScreenAdaptTest, ReverseMaskedImageDrawsOutsideTheMasksAboveIt) {
    const auto base = nk::Material::Create("UI");
    nk::StencilMaterials stencils;
    nk::GameObject* node = Node("Shade", nullptr);
    auto* image = node->AddComponent<ReverseMaskedImage>();

    EXPECT_EQ(image->GetModifiedMaterial(base, 0, stencils), base.get()) << "under no mask";
    // Under two masks the reference is (1 << 2) - 1 = 3, one bit for each mask. NotEqual then
    // draws wherever at least one of the two bits is missing, that is, outside the area both masks
    // share.
    const nk::Material* underTwo = image->GetModifiedMaterial(base, 2, stencils);
    ASSERT_NE(underTwo, base.get());
    nk::StencilState expected;
    expected.enabled = true;
    expected.reference = 3;
    expected.readMask = 3;
    // Nothing is written, so the marks stay as they are for whatever is drawn after the image.
    expected.writeMask = 0;
    expected.compare = nk::CompareFunction::NotEqual;
    expected.pass = nk::StencilOp::Keep;
    EXPECT_EQ(underTwo->stencil, expected);

    image->maskable = false;
    EXPECT_EQ(image->GetModifiedMaterial(base, 2, stencils), base.get()) << "not maskable";
    image->maskable = true;
    // An enabled mask on the same object turns the reversal off; only a switched-off one lets it
    // back in.
    nk::Mask* ownMask = node->AddComponent<nk::Mask>();
    EXPECT_EQ(image->GetModifiedMaterial(base, 2, stencils), base.get()) << "itself a mask";
    ownMask->SetEnabled(false);
    // The same pointer as before, not just an equal one: asking again with the same base and depth
    // gives the same material.
    EXPECT_EQ(image->GetModifiedMaterial(base, 2, stencils), underTwo) << "its mask is off";
}

TEST_F(ScreenAdaptTest, ReverseMaskedImageUnderAMaskDrawsWithTheInvertedStencil) {
    nk::GameObject* iris = Node("Iris", MakeCanvas());
    iris->AddComponent<nk::Image>();
    // The mask's own picture is hidden, yet it still adds quads to the batch to mark the stencil
    // and to erase it.
    iris->AddComponent<nk::Mask>()->showMaskGraphic = false;
    Node("Shade", iris)->AddComponent<ReverseMaskedImage>();
    engine.Use<nk::RenderSystem>();
    engine.Frame(1.f / 60);  // the UI takes its default material from the renderer
    nk::CanvasBatch batch;
    engine.Use<nk::UISystem>().Draw(batch);
    // The mask's mark, the shade, the mask's erase.
    ASSERT_EQ(batch.size(), 3u);
    // The quads are in drawing order, so the shade is the middle one, drawn while the mask's mark
    // is in place. Under one mask the reference is (1 << 1) - 1 = 1.
    const nk::Material* shade = batch.quads()[1].material;
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->stencil.compare, nk::CompareFunction::NotEqual);
    EXPECT_EQ(shade->stencil.reference, 1);
    EXPECT_EQ(shade->stencil.writeMask, 0);
}

}  // namespace
