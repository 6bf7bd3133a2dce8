#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/InverseMaskImage.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIFixtures.h"

using namespace nk;
using namespace nk::test;

namespace {

// Half the design size keeps llvmpipe quick: a canvas unit is half a pixel.
constexpr int kWidth = 375, kHeight = 665;

const Color kBackground{0, 0, 1, 1};
const Color kMaskColor{1, 0, 0, 1};
const Color kContent{0, 1, 0, 1};
const Color kShade{0.5f, 0.5f, 0.5f, 1};
const Color kDeep{1, 1, 0, 1};
const Color kLate{1, 1, 1, 1};

class UIGlMask : public GlFixture<kWidth, kHeight> {
protected:
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    RectTransform* Colored(Component& parent, const char* name, Vec2 centre, Vec2 size, Color c,
                           bool inverse = false) {
        GameObject* object = engine->scene().CreateObject(name, &parent.transform());
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = size;
        Image* image =
            inverse ? object->AddComponent<InverseMaskImage>() : object->AddComponent<Image>();
        image->color = c;
        return rect;
    }
    void Draw() {
        engine->Frame(1.f / 60);
        ASSERT_TRUE(render->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, kWidth);
    }
    void ExpectAt(Vec2 canvasPoint, Color c) {
        int px = std::clamp(static_cast<int>(canvasPoint.x * 0.5f), 0, width - 1);
        int py = std::clamp(static_cast<int>(canvasPoint.y * 0.5f), 0, height - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * width + px) * 4];
        SCOPED_TRACE(testing::Message() << "at " << canvasPoint.x << "," << canvasPoint.y);
        EXPECT_NEAR(p[0], c.r * 255, 1.5f);
        EXPECT_NEAR(p[1], c.g * 255, 1.5f);
        EXPECT_NEAR(p[2], c.b * 255, 1.5f);
    }
};

TEST_F(UIGlMask, MasksClipTheirChildrenAndAnInverseImageShowsOnlyOutsideThem) {
    Canvas* canvas = MakeCanvas(*engine);
    Colored(*canvas, "Background", {375, 665}, {750, 1330}, kBackground);

    // A window: its children show only inside it.
    RectTransform* window = Colored(*canvas, "Window", {375, 1000}, {200, 200}, kMaskColor);
    window->gameObject().AddComponent<Mask>();
    RectTransform* content = Colored(*window, "Content", {0, 0}, {400, 100}, kContent);
    content->anchorMin = content->anchorMax = {0.5f, 0.5f};
    // A tall hidden mask inside it: its content shows only where both masks cover.
    RectTransform* inner = Colored(*window, "Inner", {100, 100}, {100, 300}, Color::White());
    inner->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    Colored(*inner, "Deep", {50, 150}, {400, 400}, kDeep);
    // Drawn after the inner mask let go of the stencil: clipped by the window alone.
    Colored(*window, "Late", {100, 20}, {40, 40}, kLate);

    // An iris: a hidden mask with a shade around it that leaves the hole clear.
    RectTransform* iris = Colored(*canvas, "Iris", {375, 400}, {100, 100}, Color::White());
    iris->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* shade = Colored(*iris, "Shade", {0, 0}, {600, 300}, kShade, true);
    shade->anchorMin = shade->anchorMax = {0.5f, 0.5f};

    // The same shade with no mask above draws everywhere.
    Colored(*canvas, "FreeShade", {100, 150}, {100, 100}, kShade, true);

    Draw();
    ExpectAt({300, 1000}, kContent);     // inside the window and content
    ExpectAt({375, 1060}, kDeep);        // inside both masks
    ExpectAt({375, 1120}, kBackground);  // inside the inner mask only
    ExpectAt({375, 920}, kLate);
    ExpectAt({300, 1070}, kMaskColor);   // inside the mask only
    ExpectAt({530, 1000}, kBackground);  // content clipped off outside the mask
    ExpectAt({375, 400}, kBackground);   // the iris's hole
    ExpectAt({540, 400}, kShade);        // around the hole
    ExpectAt({375, 600}, kBackground);   // past the shade
    ExpectAt({100, 150}, kShade);
}

// The iris of the interlude: a mask takes the shape of its picture, so a disc cuts a round
// hole and the shade still covers the clear corners of the disc's square.
TEST_F(UIGlMask, AMaskCutsTheShapeOfItsPictureNotOfItsRectangle) {
    Canvas* canvas = MakeCanvas(*engine);
    Colored(*canvas, "Background", {375, 665}, {750, 1330}, kBackground);
    GameObject* iris = engine->scene().CreateObject("Iris", &canvas->transform());
    RectTransform* rect = iris->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {375, 665};
    rect->sizeDelta = {300, 300};
    iris->AddComponent<RawImage>()->texture = Texture::SoftDisc(64);
    iris->AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* shade = Colored(*rect, "Shade", {0, 0}, {750, 1330}, kShade, true);
    shade->anchorMin = shade->anchorMax = {0.5f, 0.5f};

    Draw();
    ExpectAt({375, 665}, kBackground);         // the middle of the disc
    ExpectAt({375 + 140, 665 + 140}, kShade);  // a corner of the square, outside the disc
    ExpectAt({375 + 300, 665}, kShade);        // beyond the mask
}

TEST_F(UIGlMask, TheGreyMaterialGreysAnImage) {
    Canvas* canvas = MakeCanvas(*engine);
    auto grey = Material::Create(Shader::kUI);
    grey->SetFloat("_Grayscale", 1);
    RectTransform* rect = Colored(*canvas, "Locked", {375, 665}, {200, 200}, kMaskColor);
    rect->gameObject().GetComponent<Image>()->material = grey;
    Draw();
    const float luma = 0.299f;
    ExpectAt({375, 665}, {luma, luma, luma, 1});
}

}  // namespace
