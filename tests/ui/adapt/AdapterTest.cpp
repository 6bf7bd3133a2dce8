/*
 * Checks how an orthographic camera's size and design lengths are fitted to the screen. Each test
 * sets the screen through Screen first and only then builds a camera or asks for a scaled length,
 * because the fitted value is taken from the screen as it is at that moment. No frame is run
 * anywhere: cameras made by MakeCamera or from a template are read straight after creation.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/templates/TemplateLibrary.h"
#include "ui/adapt/AdaptComponents.h"
#include "ui/adapt/AdapterCamera.h"
#include "ui/adapt/AdapterUtil.h"

using namespace Core;

namespace {

class AdapterTest : public ::testing::Test {
protected:
    void Screen(int width, int height) {
        engine.Use<nk::RenderSystem>().SetScreen(width, height, {0, 0, width, height});
    }
    // A camera with the scene's size set before AdapterCamera is created on it.
    nk::Camera* MakeCamera(float sceneSize) {
        nk::GameObject* o = engine.scene().CreateObjectForBuild("Main Camera", nullptr);
        nk::Camera* camera = o->AddComponent<nk::Camera>();
        camera->orthographicSize = sceneSize;
        o->AddComponent<AdapterCamera>();
        // The size and the AdapterCamera are both in place before the build is finished, and
        // callers read the fitted size as soon as this returns.
        engine.scene().FinishBuild(*o);
        return camera;
    }

    nk::Engine engine;
};

TEST_F(AdapterTest, TheCameraSizeFollowsTheAspectTable) {
    struct Case {
        int width, height;
        float sceneSize, expected;
    };
    // A listed entry is scaled by sceneSize / 5, so 1.78 with size 10 gives 5 * 10 / 5 = 10. The
    // unlisted rows fit the scene size standing in for the entry: 4 * 4 / 5 = 3.2 and 5 * 5 / 5 =
    // 5.
    for (const Case& c : {
             Case{1080, 1920, 5, 5.0f},         // 1.78
             Case{1080, 2160, 5, 5.63f},        // 2.0
             Case{1080, 2340, 5, 6.08f},        // 2.17
             Case{1000, 2060, 5, 5.79f},        // 2.06
             Case{1000, 1600, 5, 4.5f},         // 1.6
             Case{1000, 1500, 5, 4.22f},        // 1.5
             Case{600, 1000, 5, 4.69f},         // 1.666.. rounds to 1.67
             Case{750, 1000, 5, 3.75f},         // 1.333.. rounds to 1.33
             Case{800, 1000, 5, 3.5f},          // 1.25
             Case{1080, 1920, 10, 10.0f},       // the scene size scales the entry
             Case{1000, 1900, 4, 4 * 4 / 5.f},  // 1.9 is not listed
             Case{750, 1330, 5, 5.0f},          // the design screen (1.77) is not listed either
         }) {
        Screen(c.width, c.height);
        nk::Camera* camera = MakeCamera(c.sceneSize);
        EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-5f) << c.width << "x" << c.height;
        EXPECT_EQ(camera->GetComponent<AdapterCamera>()->defaultSize, c.sceneSize);
    }
    EXPECT_EQ(engine.clock().targetFrameRate(), 60);
}

TEST_F(AdapterTest, RatiosRoundToTwoDecimalsWithTiesToEven) {
    EXPECT_EQ(AdapterCamera::RoundedRatio(8, 9), 1.12f) << "1.125 is a tie";
    EXPECT_EQ(AdapterCamera::RoundedRatio(8, 11), 1.38f) << "1.375 is a tie";
    EXPECT_EQ(AdapterCamera::RoundedRatio(1080, 1920), 1.78f);
}

// Each axis has its own scale against the 750x1330 design: 375 / 750 * 1080 = 540 and 665 / 1330 *
// 1920 = 960. The third component, 7, has no place in the Vec2 result.
TEST_F(AdapterTest, DesignLengthsScaleToTheScreen) {
    Screen(1080, 1920);
    EXPECT_FLOAT_EQ(AdapterUtil::GetAdaptWidth(375), 540);
    EXPECT_FLOAT_EQ(AdapterUtil::GetAdaptHeight(665), 960);
    nk::Vec2 point = AdapterUtil::GetAdaptVector2({750, 1330, 7});
    EXPECT_FLOAT_EQ(point.x, 1080);
    EXPECT_FLOAT_EQ(point.y, 1920);
}

// The template's size of 10 must reach the camera before the fitting: 2340 / 1080 rounds to 2.17,
// whose entry 6.08 becomes 6.08 * 10 / 5 = 12.16.
TEST_F(AdapterTest, ATemplateCameraIsFittedWhenCreated) {
    RegisterAdaptComponents();
    nk::RegisterRenderComponents();
    Screen(1080, 2340);
    nk::TemplateLibrary library;
    ASSERT_TRUE(library.Add("Eye", R"({"name": "Eye", "components": [
        {"type": "Camera", "fields": {"orthographicSize": 10}}, {"type": "AdapterCamera"}]})"));
    nk::GameObject* eye = library.Instantiate("Eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_NEAR(eye->GetComponent<nk::Camera>()->orthographicSize, 12.16f, 1e-5f);
}

}  // namespace
