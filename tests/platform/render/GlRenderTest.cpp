/*
 * Draws small scenes through the GL backend and compares single pixels with colours worked out by
 * hand. A test fills the scene with BuildScene() or its own objects, calls Draw() to run a frame
 * and copy it into pixels, then looks up world or canvas points with the At helpers. The copy is a
 * snapshot, so a change to a material, light or mesh shows after the next Draw(). World lookups go
 * through camera, which stays null until BuildScene() has run; canvas lookups do not need it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/GameLayers.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFixtures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

using namespace nk;
using namespace nk::test;

namespace {

// Half the design size keeps llvmpipe quick; canvas units map to pixels by 0.5.
constexpr int kWidth = 375, kHeight = 665;
constexpr float kPixelsPerUnit = 0.5f;

const Color kFloor{0.2f, 0.5f, 0.2f, 1};
const Color kBoxAlbedo{0.8f, 0.2f, 0.1f, 1};
const Color kAmbient{0.2f, 0.2f, 0.2f, 1};
const Color kSky{0.1f, 0.1f, 0.3f, 1};
const Color kCone{1, 0, 0, 0.5f};
const Vec3 kStraightDown{90, 0, 0};

struct Pixel {
    int r, g, b;
};

class GlRender : public GlFixture<kWidth, kHeight> {
protected:
    // The lit box, the floor and a guard's view cone, seen by the game's tilted camera.
    void BuildScene() {
        RenderSettings& settings = render->settings();
        settings.fog = false;
        settings.ambientLight = kAmbient;
        GameObject* sunObject = engine->scene().CreateObject("Sun");
        sunObject->transform().SetEulerAngles(kStraightDown);
        sun = sunObject->AddComponent<Light>();

        Vec3 forward = Quat::Euler(60, 0, 0) * Vec3::Forward();
        // Backing off 20 units along the view keeps the origin in the middle of the picture. The
        // fog test relies on this distance.
        camera = MakeCamera(*engine, forward * -20.f, {60, 0, 0}, 5);
        camera->backgroundColor = kSky;

        auto floorMaterial = Material::Create(Shader::kUnlit);
        floorMaterial->SetColor(kFloor);
        MakeRenderer(*engine, "Floor", Primitives::Plane(), floorMaterial, {}, {8, 1, 8});
        auto boxMaterial = Material::Create(Shader::kLit);
        boxMaterial->SetColor(kBoxAlbedo);
        box = MakeRenderer(*engine, "Box", Primitives::Box(), boxMaterial, {-2.5f, 0.5f, -1});

        auto coneMaterial = Material::Create(Shader::kViewCone);
        coneMaterial->SetColor(kCone);
        coneMaterial->SetFloat("_Distance", 4);
        coneMaterial->SetFloat("_Softness", 0.2f);
        // The cone starts without a mesh. BuildFan() fills it through the filter, so it can run
        // only once cone is set. The height of 0.05 lifts the fan off the floor plane at y = 0.
        cone = MakeRenderer(*engine, "Cone", nullptr, coneMaterial, {1.5f, 0.05f, -2});
        BuildFan(0);
    }

    // A 60-degree fan like the guard's, turned by `yaw`; uv is each vertex's floor offset.
    void BuildFan(float yaw) {
        // Vertex 0 is the apex. The 13 rim points follow in 5-degree steps from yaw - 30 to yaw +
        // 30, measured from +z towards +x. They lie 8 units out, beyond the _Distance of 4, so the
        // material ends the visible cone and not the edge of the mesh.
        std::vector<Vec3> v{{0, 0, 0}};
        std::vector<Vec2> uv{{0, 0}};
        for (int i = 0; i < 13; ++i) {
            float a = (yaw - 30.f + 5.f * i) * kDeg2Rad;
            v.push_back({std::sin(a) * 8, 0, std::cos(a) * 8});
            uv.push_back({v.back().x, v.back().z});
        }
        std::vector<uint32_t> tris;
        // Each triangle joins the apex to two neighbouring rim points: 14 vertices give 12
        // triangles, the last being 0, 12, 13.
        for (uint32_t k = 0; k + 2 < v.size(); ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
        Mesh* mesh = cone->GetComponent<MeshFilter>()->mesh();
        mesh->Clear();
        mesh->SetVertices(v);
        mesh->SetUVs(uv);
        mesh->SetTriangles(tris);
    }

    // ASSERT macros return from the function they stand in, so this has to be void. The size
    // checks matter because the lookups below index pixels by width and height.
    void Draw() {
        engine->Frame(1.f / 60);
        ASSERT_TRUE(render->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }
    Pixel At(Vec3 world) const {
        Vec3 s = camera->WorldToScreenPoint(world);
        return AtCanvas(s.x, s.y);
    }
    Pixel AtCanvas(float x, float y) const {
        return AtPixel(x * kPixelsPerUnit, y * kPixelsPerUnit);
    }
    // Row 0 is the bottom of the image, as in canvas coordinates, and a pixel takes four bytes. A
    // point outside the image fails the test and is then clamped, so the read stays inside the
    // buffer.
    Pixel AtPixel(float x, float y) const {
        int px = static_cast<int>(x), py = static_cast<int>(y);
        EXPECT_TRUE(px >= 0 && py >= 0 && px < width && py < height) << px << "," << py;
        px = std::clamp(px, 0, width - 1);
        py = std::clamp(py, 0, height - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // The extra 0.5 allows for rounding to whole bytes: 0.5 * 255 is 127.5, and both 127 and 128
    // pass even with a tolerance of 0.
    static void ExpectColor(Pixel p, Color c, int tolerance = 1) {
        EXPECT_NEAR(p.r, c.r * 255, tolerance + 0.5f);
        EXPECT_NEAR(p.g, c.g * 255, tolerance + 0.5f);
        EXPECT_NEAR(p.b, c.b * 255, tolerance + 0.5f);
    }
    // Plain alpha blending onto an opaque surface. The cone over the floor gives half of (1, 0, 0)
    // plus half of (0.2, 0.5, 0.2), which is (0.6, 0.25, 0.1).
    static Color Over(Color top, Color under) {
        return Color::Lerp(under, {top.r, top.g, top.b, 1}, top.a);
    }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* box = nullptr;
    MeshRenderer* cone = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(GlRender, LitBoxAndViewConeOverlayLandWhereTheCameraPutsThem) {
    BuildScene();
    LogCapture log;
    Draw();
    // The streamed text is evaluated on failure only, when at least one line was logged and
    // front() exists.
    EXPECT_FALSE(log.Contains("GL:")) << log.Lines().front().text;

    // Each face of the box is lit by its own flat normal: the top takes the whole white
    // light (0.8, 0.2, 0.1) * (1 + 0.2), the front none of it, the ambient only.
    ExpectColor(At({-2.5f, 1, -1}), {0.96f, 0.24f, 0.12f, 1});
    ExpectColor(At({-2.5f, 0.5f, -1.5f}), {0.16f, 0.04f, 0.02f, 1});
    ExpectColor(At({0, 0, 3}), kFloor);
    ExpectColor(At({0, 0, 4.6f}), kSky);  // past the floor's far edge

    // The cone tints the floor out to _Distance from the apex, inside its angle only.
    const Vec3 apex{1.5f, 0.05f, -2};
    ExpectColor(At(apex + Vec3{0, 0, 2}), Over(kCone, kFloor));
    ExpectColor(At(apex + Vec3{0.5f, 0, 3.5f}), Over(kCone, kFloor));
    ExpectColor(At(apex + Vec3{0, 0, 4.5f}), kFloor);  // beyond the sight distance
    // 2.24 units from the apex and so within the distance, but 63 degrees off the axis, where the
    // fan stops at 30.
    ExpectColor(At(apex + Vec3{-2, 0, 1}), kFloor);    // outside the angle
    Pixel rim = At(apex + Vec3{0, 0, 3.9f});           // inside the soft rim
    // Red is 51 on the bare floor and 153 under the full tint, so the rim has to fall between 56
    // and 148.
    EXPECT_GT(rim.r, kFloor.r * 255 + 5);
    EXPECT_LT(rim.r, Over(kCone, kFloor).r * 255 - 5);

    // The screenshot is the same image, stored top row first.
    auto file = std::filesystem::temp_directory_path() /
                ("nk_render_shot_" + std::to_string(::getpid()) + ".png");
    // The process id in the name keeps test processes running side by side from writing the same
    // file.
    ASSERT_TRUE(render->SavePng(file.string()));
    auto shot = Texture::Load(file.string());
    // Removed before the checks, since a failing ASSERT would leave the test and the file behind.
    std::filesystem::remove(file);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), kWidth);
    Vec3 s = camera->WorldToScreenPoint({-2.5f, 1, -1});
    // The same bottom-up coordinates as in AtPixel(), so a match also shows that loading turns the
    // stored rows back over.
    Color c = shot->GetPixel(static_cast<int>(s.x * kPixelsPerUnit),
                             static_cast<int>(s.y * kPixelsPerUnit));
    ExpectColor(At({-2.5f, 1, -1}), c, 0);
}

TEST_F(GlRender, RebuiltConeReusesItsBuffersAndShowsTheNewShape) {
    BuildScene();
    Draw();
    const Mesh& mesh = *cone->GetComponent<MeshFilter>()->sharedMesh();
    unsigned vbo = GlBackend::VertexBufferOf(mesh), ibo = GlBackend::IndexBufferOf(mesh);
    ASSERT_NE(vbo, 0u);
    const Vec3 apex{1.5f, 0.05f, -2};
    ExpectColor(At(apex + Vec3{0, 0, 2}), Over(kCone, kFloor));

    BuildFan(90);  // the guard turned to face +x
    Draw();
    // Both fans have 14 vertices and 36 indices, so the second fits the buffers made for the
    // first. One allocation with two uploads, one for each Draw(), shows that the contents were
    // replaced in place.
    EXPECT_EQ(GlBackend::VertexBufferOf(mesh), vbo);
    EXPECT_EQ(GlBackend::IndexBufferOf(mesh), ibo);
    EXPECT_EQ(mesh.gpu()->allocations, 1);
    EXPECT_EQ(mesh.gpu()->uploads, 2);
    ExpectColor(At(apex + Vec3{0, 0, 2}), kFloor);
    // About 11 degrees off +x and so inside the turned fan, while the point along +z is now 90
    // degrees off its axis.
    ExpectColor(At(apex + Vec3{1, 0, 0.2f}), Over(kCone, kFloor));
}

TEST_F(GlRender, LitFaceTakesItsLightByTheAngleAndTheAmbientAlways) {
    BuildScene();
    render->settings().ambientLight = {0.1f, 0.2f, 0.3f, 1};
    sun->color = {1, 0.5f, 0.25f, 1};
    sun->intensity = 0.8f;  // a light of (0.8, 0.4, 0.2)
    struct Case {
        const char* what;
        Vec3 lightEuler;
        Color albedo;
        Color top;
    };
    // The expected top is albedo * (ambient + light * cosine), with the cosine held at 0 for light
    // from behind. At pitch 30 the light meets the upward normal at 60 degrees, so red is 0.1 +
    // 0.8 * 0.5 = 0.5. For the bluish face red is 0.5 * (0.1 + 0.8) = 0.45. The sums stay below 1,
    // so clipping cannot hide an error.
    const Case cases[] = {
        {"straight on", kStraightDown, Color::White(), {0.9f, 0.6f, 0.5f, 1}},
        {"60 degrees off the normal: half", {30, 0, 0}, Color::White(), {0.5f, 0.4f, 0.4f, 1}},
        {"from behind: ambient only", {-90, 0, 0}, Color::White(), {0.1f, 0.2f, 0.3f, 1}},
        {"straight on a bluish face", kStraightDown, {0.5f, 0.5f, 1, 1}, {0.45f, 0.3f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sun->transform().SetEulerAngles(c.lightEuler);
        box->material()->SetColor(c.albedo);
        Draw();
        ExpectColor(At({-2.5f, 1, -1}), c.top);
    }
}

TEST_F(GlRender, HurtTintAddsToTheLitColourAndFogCoversDistantSurfaces) {
    BuildScene();
    const Color tint{0.15f, 0, 0.1f, 1};
    // The tint is added after lighting and is not scaled by it: red becomes 0.16 + 0.15 = 0.31 and
    // blue 0.02 + 0.1 = 0.12.
    box->material()->SetColor("_OtherColor", tint);
    Draw();
    // The ambient-lit front, (0.16, 0.04, 0.02), with the tint on top.
    ExpectColor(At({-2.5f, 0.5f, -1.5f}), {0.31f, 0.04f, 0.12f, 1});

    // Fog complete before anything the camera sees (20 units away).
    RenderSettings& settings = render->settings();
    settings.fog = true;
    settings.fogColor = {0.7f, 0.7f, 0.75f, 1};
    settings.fogStartDistance = 1;
    // Along the view the box top is about 18.6 units away and the floor point 21.5, both well past
    // the end at 2. Neither the lit nor the unlit surface may keep any of its own colour.
    settings.fogEndDistance = 2;
    Draw();
    ExpectColor(At({-2.5f, 1, -1}), settings.fogColor);
    ExpectColor(At({0, 0, 3}), settings.fogColor);
}

TEST_F(GlRender, CanvasShowsARenderTextureTextAndStencilMasks) {
    // The skin preview: a camera that sees only the model layer, into a pooled texture.
    auto target = RenderTexture::GetTemporary(512, 512, 16);
    GameObject* eye = engine->scene().CreateObject("PreviewCamera");
    eye->transform().SetPosition({0, 0.5f, -4});
    Camera* preview = eye->AddComponent<Camera>();
    preview->targetTexture = target;
    // Half a height of 1 shows 2 by 2 units on the square texture. The unit box fills the middle
    // of it and leaves the corner texel, checked below, to the background.
    preview->orthographicSize = 1;
    // The mask has one bit per layer, so the model is drawn here only because its object is put on
    // that layer below.
    preview->cullingMask = 1 << Core::GameLayers::kModel;
    preview->backgroundColor = {0, 0, 0, 0};
    auto unlit = Material::Create(Shader::kUnlit);
    const Color model{0.9f, 0.6f, 0.1f, 1};
    unlit->SetColor(model);
    MeshRenderer* shown = MakeRenderer(*engine, "Model", Primitives::Box(), unlit, {0, 0.5f, 0});
    shown->gameObject().SetLayer(Core::GameLayers::kModel);

    CanvasBatch& canvas = render->canvas();
    // The quads are given plain pointers from get(), so the owners of the textures and materials
    // stay in scope until Draw() is done.
    canvas.Add(CanvasQuad::Rect({0, 0}, {300, 300}, Color::White(), target.get()));
    // A text glyph: a one-channel mask drawn in the quad's colour.
    auto glyph = std::make_shared<Texture>(4, 4, TextureFormat::Alpha8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) glyph->SetPixel(x, y, {1, 1, 1, 1});
    canvas.Add(CanvasQuad::Rect({400, 100}, {500, 200}, {0.2f, 0.4f, 1, 1}, glyph.get()));
    // A mask marks the stencil without drawing; the image behind it shows only inside.
    auto mask = Material::Create(Shader::kUI);
    // Always with Replace writes 1 wherever the mask quad lies. The image's Equal with Keep then
    // passes where it finds that 1 and leaves it unchanged.
    mask->stencil = {true, 1, 0xff, 0xff, CompareFunction::Always, StencilOp::Replace, false};
    auto masked = Material::Create(Shader::kUI);
    masked->stencil = {true, 1, 0xff, 0, CompareFunction::Equal, StencilOp::Keep, true};
    masked->SetFloat("_Grayscale", 1);
    CanvasQuad maskQuad = CanvasQuad::Rect({400, 600}, {500, 700}, Color::White());
    maskQuad.material = mask.get();
    CanvasQuad image = CanvasQuad::Rect({350, 550}, {700, 900}, {1, 0, 0, 1});
    image.material = masked.get();
    // The mask has to be added before the image, or the image would be tested against a stencil
    // not yet marked. (450, 650) lies in both quads, (600, 800) in the image alone.
    canvas.Add(maskQuad);
    canvas.Add(image);
    Draw();

    std::vector<uint8_t> texels;
    int tw = 0, th = 0;
    ASSERT_TRUE(render->ReadPixels(texels, tw, th, target.get()));
    ASSERT_EQ(tw, 512);
    const uint8_t* centre = &texels[(256 * 512 + 256) * 4];
    ExpectColor({centre[0], centre[1], centre[2]}, model);
    EXPECT_EQ(texels[3], 0) << "the preview's background stays transparent";

    ExpectColor(AtCanvas(150, 150), model);  // the texture on the canvas
    ExpectColor(AtCanvas(450, 150), {0.2f, 0.4f, 1, 1});
    // The weight of red in the usual luma formula; the image is pure red, so green and blue add
    // nothing.
    float grey = 0.299f;
    ExpectColor(AtCanvas(450, 650), {grey, grey, grey, 1});  // inside the mask, greyed
    // Outside the mask nothing was drawn: no screen camera, so the frame's own black.
    ExpectColor(AtCanvas(600, 800), Color::Black());
}

}  // namespace
