#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenLayout.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/adapt/FitWidthCamera.h"
#include "ui/adapt/SafeArea.h"

#include "support/UiNode.h"

using namespace Core;

namespace {

// The game's picture in windows of every shape: where the canvas sits, how big it is, where
// the controls hugging the top and the bottom land, and how much map the camera shows.
class WindowFitTest : public ::testing::Test {
protected:
    nk::GameObject* Node(const std::string& name, nk::GameObject* parent) {
        return UiNode(engine, name, parent);
    }
    // A control of the HUD: 100 units square, at `position` from the anchor (x centred).
    nk::RectTransform* Control(nk::GameObject* parent, float anchorY, nk::Vec2 position) {
        nk::GameObject* o = Node("Control", parent);
        o->AddComponent<nk::Image>();
        auto* rect = o->GetComponent<nk::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, anchorY};
        rect->anchoredPosition = position;
        return rect;
    }

    nk::Engine engine;
};

TEST_F(WindowFitTest, ThePictureFillsPortraitWindowsAndKeepsControlsInTheSafeArea) {
    struct Case {
        int width, height;
        float insetTop, insetBottom;  // window pixels
        nk::PixelRect canvasRect;
        float canvasHeight;  // the width is always 750
        float topEdge;       // of the control 80 below the top (its top edge)
        float bottomEdge;    // of the control 300 above the bottom (its bottom edge)
    };
    for (const Case& c : {
             Case{750, 1330, 0, 0, {0, 0, 750, 1330}, 1330, 1250, 300},  // the design screen
             Case{750, 1334, 0, 0, {0, 0, 750, 1334}, 1334, 1254, 300},  // 9:16
             // 9:19.5 with a notch of 47 and an indicator of 34: 750/390 units a pixel
             Case{390, 844, 47, 34, {0, 0, 390, 844}, 1623.077f, 1452.692f, 365.385f},
             Case{360, 800, 0, 0, {0, 0, 360, 800}, 1666.667f, 1586.667f, 300},          // 9:20
             Case{1080, 2520, 130, 100, {0, 0, 1080, 2520}, 1750, 1579.722f, 369.444f},  // 9:21
             // Square: bands at the sides; the canvas is the design shape, scaled to 564 pixels
             Case{1000, 1000, 40, 0, {218, 0, 564, 1000}, 1329.787f, 1196.596f, 300},
         }) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        const nk::PixelRect rect = nk::ScreenLayout::CanvasRect(c.width, c.height);
        EXPECT_EQ(rect, c.canvasRect) << label;
        nk::RenderSystem& render = engine.Use<nk::RenderSystem>();
        render.SetScreen(c.width, c.height, rect);
        render.SetSafeInsets(nk::ScreenLayout::CanvasInsets({0, c.insetTop, 0, c.insetBottom},
                                                            c.width, c.height, rect));

        nk::GameObject* root = Node("Canvas", nullptr);
        root->AddComponent<nk::Canvas>();
        nk::GameObject* panel = Node("Panel", root);
        panel->GetComponent<nk::RectTransform>()->Stretch();
        panel->AddComponent<SafeArea>();
        nk::RectTransform* top = Control(panel, 1, {0, -80 - 50});
        nk::RectTransform* bottom = Control(panel, 0, {0, 300 + 50});
        panel->GetComponent<SafeArea>()->LateUpdate();
        engine.Use<nk::UISystem>().Layout();
        const nk::Vec2 size = root->GetComponent<nk::Canvas>()->size();
        EXPECT_NEAR(size.x, 750, 1e-3f) << label;
        EXPECT_NEAR(size.y, c.canvasHeight, 1e-2f) << label;
        EXPECT_NEAR(top->worldRect().max.y, c.topEdge, 1e-2f) << label;
        EXPECT_NEAR(bottom->worldRect().min.y, c.bottomEdge, 1e-2f) << label;
        EXPECT_NEAR(top->worldRect().center().x, 375, 1e-3f) << label;

        // The map keeps the width the design screen shows (9.5 high there), never stretched.
        nk::GameObject* eye = engine.scene().CreateObject("Main Camera");
        nk::Camera* camera = eye->AddComponent<nk::Camera>();
        camera->orthographicSize = 9.5f;
        eye->AddComponent<FitWidthCamera>()->LateUpdate();
        EXPECT_NEAR(camera->aspect(), static_cast<float>(rect.width) / rect.height, 1e-5f) << label;
        EXPECT_NEAR(camera->orthographicSize * camera->aspect(), 9.5f * 750 / 1330, 0.01f) << label;
        engine.scene().DestroyImmediate(root);
        engine.scene().DestroyImmediate(eye);
    }
}

TEST_F(WindowFitTest, InsetsOverTheBandsLeaveTheCanvasAlone) {
    // A wide window's side bands take a left inset; a top one falls inside the canvas.
    const nk::PixelRect rect = nk::ScreenLayout::CanvasRect(1000, 1000);
    EXPECT_EQ(nk::ScreenLayout::CanvasInsets({100, 30, 250, 0}, 1000, 1000, rect),
              (nk::SafeInsets{0, 30, 32, 0}));
    // A landscape phone: the same shape, with its pillar bands.
    EXPECT_EQ(nk::ScreenLayout::CanvasRect(2340, 1080), (nk::PixelRect{865, 0, 609, 1080}));
}

}  // namespace
