/*
 * Checks what the render system sends to its backend: which objects, in which order, in which
 * passes and with which lighting. Each test places boxes around a camera looking down, runs whole
 * engine frames and compares the recorded passes with what it expects. Since the recording is
 * emptied as a frame begins, results are read between frames. Canvas quads and light settings go
 * in through the render system itself and come out in the same recording.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameLayers.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFixtures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

using namespace nk;
using namespace nk::test;

namespace {

class RenderSystemTest : public testing::Test {
protected:
    // Members are initialised in the order they are declared, and both members below use the
    // engine, so it has to stay first.
    Engine engine;
    RecordingBackend& backend = UseRecording(engine);
    Camera* camera = MakeCamera(engine, {0, 10, 0}, {90, 0, 0}, 5);  // looks down on the origin

    // The name goes on both the object and its own copy of the mesh; the mesh name is the one that
    // Drawn reports.
    MeshRenderer* Box(const std::string& name, Vec3 at, std::shared_ptr<Material> material) {
        return MakeRenderer(engine, name, Named(Primitives::Box(), name), std::move(material), at);
    }
};

TEST_F(RenderSystemTest, OpaqueGoesByMaterialThenFrontToBackAndTransparentBackToFront) {
    auto red = Material::Create(Shader::kLit), blue = Material::Create(Shader::kLit);
    auto glass = Material::Create(Shader::kTransparent);
    // Heights put the boxes at different depths below the camera (higher is nearer).
    Box("redFar", {0, -3, 0}, red);
    // Same height as redNear, so depth cannot separate those two. Sorting by depth alone would
    // also put redFar last, away from redNear.
    Box("blueNear", {1, 2, 0}, blue);
    Box("redNear", {-1, 2, 0}, red);
    Box("glassNear", {0, 3, 1}, glass);
    Box("glassFar", {0, -2, 1}, glass);
    // At about 9.9 units from the camera the cone lies between glassNear at 7 and glassFar at 12.
    // Depth order alone would draw it second of the three, so coming first shows that its place
    // does not depend on distance.
    MakeRenderer(engine, "cone", Named(Primitives::Plane(), "cone"),
                 Material::Create(Shader::kViewCone), {0, 0.1f, 0});
    engine.Frame(1.f / 60);

    ASSERT_EQ(backend.passes.size(), 1u);
    std::vector<std::string> drawn = backend.Drawn(0);
    ASSERT_EQ(drawn.size(), 6u);
    // The two red boxes stay together, the nearer one first; the view cone comes after
    // all opaque geometry and before the other transparent draws, which go far to near.
    bool redFirst = red.get() < blue.get();
    // Materials are grouped by address, which can differ from run to run, so either colour may
    // lead. The order within the red group is fixed in both cases.
    std::vector<std::string> opaque(drawn.begin(), drawn.begin() + 3);
    const std::vector<std::string> redThenBlue{"redNear", "redFar", "blueNear"};
    const std::vector<std::string> blueThenRed{"blueNear", "redNear", "redFar"};
    EXPECT_EQ(opaque, redFirst ? redThenBlue : blueThenRed);
    EXPECT_EQ(drawn[3], "cone");
    EXPECT_EQ(drawn[4], "glassFar");
    EXPECT_EQ(drawn[5], "glassNear");
}

TEST_F(RenderSystemTest, CullsByLayerViewAndActivity) {
    auto lit = Material::Create(Shader::kLit);
    Box("visible", {0, 0, 0}, lit);
    MeshRenderer* onWall = Box("wall", {1, 0, 1}, lit);
    onWall->gameObject().SetLayer(Core::GameLayers::kWall);
    Box("offScreen", {20, 0, 0}, lit);
    Box("behind", {0, 12, 0}, lit);  // above the camera
    MeshRenderer* hidden = Box("hidden", {0, 0, 1}, lit);
    hidden->gameObject().SetActive(false);
    MeshRenderer* disabled = Box("disabled", {0, 0, -1}, lit);
    disabled->SetEnabled(false);
    MeshRenderer* destroyed = Box("destroyed", {0, 0, -2}, lit);
    engine.scene().Destroy(&destroyed->gameObject());

    // One bit stands for each layer; inverting the wall's bit leaves all the others visible.
    camera->cullingMask = ~(1 << Core::GameLayers::kWall);
    engine.Frame(1.f / 60);
    EXPECT_EQ(backend.Drawn(0), std::vector<std::string>{"visible"});
    // Six boxes are left out but only three count as culled. That fits the wall, offScreen and
    // behind boxes, which are live and enabled but fail the camera's tests, while inactive,
    // disabled and destroyed ones are not counted.
    EXPECT_EQ(engine.Use<RenderSystem>().stats().culled, 3);

    camera->cullingMask = ~0;
    hidden->gameObject().SetActive(true);
    disabled->SetEnabled(true);
    engine.Frame(1.f / 60);
    std::vector<std::string> drawn = backend.Drawn(0);
    // Only membership matters here, so sorting keeps the check independent of draw order. The
    // boxes offScreen and behind are still missing although the mask now admits every layer.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"disabled", "hidden", "visible", "wall"}));
}

TEST_F(RenderSystemTest, TextureCamerasDrawFirstAndCanvasLast) {
    auto texture = RenderTexture::GetTemporary(512, 512, 16);
    GameObject* previewObject = engine.scene().CreateObject("Preview");
    previewObject->transform().SetPosition({0, 1, -5});
    Camera* preview = previewObject->AddComponent<Camera>();
    preview->targetTexture = texture;
    preview->depth = 5;  // depth orders cameras of one target only
    // The two masks are complements, so the preview camera sees only the model and the main camera
    // everything else. That makes each pass recognisable by the one box in it.
    preview->cullingMask = 1 << Core::GameLayers::kModel;
    preview->clearFlags = CameraClearFlags::SolidColor;
    preview->backgroundColor = Color::Clear();
    camera->depth = -1;
    camera->cullingMask = ~(1 << Core::GameLayers::kModel);
    GameObject* overlayObject = engine.scene().CreateObject("Overlay");
    Camera* overlay = overlayObject->AddComponent<Camera>();
    overlay->depth = 1;
    // Clearing depth alone keeps the main camera's picture underneath the overlay.
    overlay->clearFlags = CameraClearFlags::Depth;

    MeshRenderer* model = Box("model", {0, 1, 0}, Material::Create(Shader::kLit));
    model->gameObject().SetLayer(Core::GameLayers::kModel);
    Box("floor", {0, 0, 0}, Material::Create(Shader::kLit));

    auto glyphs = std::make_shared<Texture>(8, 8, TextureFormat::Alpha8);
    CanvasBatch& canvas = engine.Use<RenderSystem>().canvas();
    // These two quads are submitted once, while the source below adds its quad during the frame.
    // The second quad and the source's quad use the same texture, so they can merge.
    canvas.Add(CanvasQuad::Rect({0, 0}, {100, 100}, Color::White(), texture.get()));
    canvas.Add(CanvasQuad::Rect({10, 10}, {20, 20}, Color::White(), glyphs.get()));
    int sourceCalls = 0;
    int source = engine.Use<RenderSystem>().AddCanvasSource([&](CanvasBatch& batch) {
        ++sourceCalls;
        batch.Add(CanvasQuad::Rect({30, 10}, {40, 20}, Color::White(), glyphs.get()));
    });
    engine.Frame(1.f / 60);

    ASSERT_EQ(backend.passes.size(), 4u);
    // The preview goes first in spite of its depth of 5, because its target is a texture that the
    // canvas then shows. The two screen cameras follow by depth, -1 before 1.
    EXPECT_EQ(backend.passes[0].state.target, texture.get());
    EXPECT_EQ(backend.passes[0].state.viewport, (PixelRect{0, 0, 512, 512}));
    EXPECT_TRUE(backend.passes[0].state.clearColor);
    EXPECT_EQ(backend.Drawn(0), std::vector<std::string>{"model"});
    EXPECT_EQ(backend.passes[1].state.target, nullptr);
    EXPECT_EQ(backend.Drawn(1), std::vector<std::string>{"floor"});
    EXPECT_FALSE(backend.passes[2].state.clearColor);
    EXPECT_TRUE(backend.passes[2].state.clearDepth);
    // Two glyph quads in a row share a texture: one draw for both.
    const auto& ui = backend.passes[3];
    EXPECT_TRUE(ui.state.canvas);
    ASSERT_EQ(ui.draws.size(), 2u);
    EXPECT_EQ(ui.draws[0].texture, texture.get());
    EXPECT_EQ(ui.draws[1].texture, glyphs.get());
    // Each quad takes six indices. The first quad covers 0 to 5, and the glyph draw starts at 6
    // and spans two quads, 12 indices.
    EXPECT_EQ(ui.draws[1].firstIndex, 6);
    EXPECT_EQ(ui.draws[1].indexCount, 12);
    EXPECT_EQ(ui.draws[1].material->shader().name, Shader::kUI);

    // Submitted quads last one frame; sources are asked every frame until removed.
    engine.Frame(1.f / 60);
    // Both submitted quads are gone, leaving the one the source adds again.
    EXPECT_EQ(backend.passes.back().draws.size(), 1u);
    engine.Use<RenderSystem>().RemoveCanvasSource(source);
    engine.Frame(1.f / 60);
    // The source ran in the first two frames but not in the third. With no quads left there is no
    // canvas pass at all, so the last pass is a camera's.
    EXPECT_EQ(sourceCalls, 2);
    EXPECT_FALSE(backend.passes.back().state.canvas);

    // A released target is handed out again for the same size only.
    RenderTexture::ReleaseTemporary(texture);
    // The released target is the only one known to be free here, so asking for another size first
    // shows that it is not handed out for a mismatch and is still available afterwards.
    EXPECT_NE(RenderTexture::GetTemporary(256, 256, 16), texture);
    EXPECT_EQ(RenderTexture::GetTemporary(512, 512, 16), texture);
}

TEST_F(RenderSystemTest, PassCarriesTheLightAndTheSceneSettings) {
    Box("box", {}, Material::Create(Shader::kLit));
    GameObject* sun = engine.scene().CreateObject("Sun");
    // A quarter turn about x points the light straight down, which gives the direction y = -1
    // checked below.
    sun->transform().SetEulerAngles({90, 0, 0});
    Light* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    engine.Use<RenderSystem>().settings().fogColor = Color::Hex(0x336699);
    engine.Use<RenderSystem>().settings().ambientLight = {0.1f, 0.2f, 0.3f, 1};
    engine.Frame(1.f / 60);

    const SceneLighting& l = backend.passes.at(0).state.lighting;
    EXPECT_NEAR(l.lightDirection.y, -1, 1e-5f);
    // Intensity scales red, green and blue but not alpha: 1, 0.5 and 0.25 times 2 give 2, 1 and
    // 0.5, with alpha still 1.
    EXPECT_EQ(l.lightColor, (Color{2, 1, 0.5f, 1}));
    EXPECT_EQ(l.fogColor, Color::Hex(0x336699));
    EXPECT_EQ(l.ambient, (Color{0.1f, 0.2f, 0.3f, 1}));

    sun->SetActive(false);  // no light: only the ambient term is left
    engine.Frame(1.f / 60);
    // Read from the backend again because `l` referred to a pass that the new frame has cleared.
    EXPECT_EQ(backend.passes.at(0).state.lighting.lightColor, Color::Black());
}

}  // namespace
