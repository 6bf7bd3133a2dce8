#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/render/TexturePattern.h"

using namespace nk;

namespace {

nlohmann::json ReadSource(const std::string& relative) {
    return ReadJson(std::string(NK_SOURCE_DIR) + "/" + relative);
}

Color ParseColor(const nlohmann::json& j) {
    Color c;
    EXPECT_TRUE(TexturePattern::ParseColor(j, c)) << j.dump();
    return c;
}

struct Rgb {
    int r, g, b;
};

// The showcase as the game draws it: its camera placed from the template, so world points
// land on the same pixels, and the floor and cone colours from their materials.
class RenderShowcase : public testing::Test {
protected:
    void SetUp() override {
        nlohmann::json showcase = ReadSource("content/templates/showcase/RenderShowcase.json");
        ASSERT_FALSE(showcase.is_discarded());
        for (const auto& child : showcase["children"]) {
            if (child.value("name", "") == "Camera") cameraNode = child;
            if (child.value("name", "") == "Guard") guardNode = child;
        }
        ASSERT_TRUE(cameraNode.is_object() && guardNode.is_object());

        nlohmann::json ground = ReadSource("content/materials/mat_ground.json");
        for (const auto& c : ground["properties"]["_MainTex"]["colors"])
            tiles.push_back(ParseColor(c));
        nlohmann::json cone = ReadSource("content/materials/mat_view_cone.json");
        coneColor = ParseColor(cone["properties"]["_Color"]);
        coneDistance = cone["properties"]["_Distance"].get<float>();
        tileSize = 2;  // the Ground template's GroundTiles
        ASSERT_EQ(tiles.size(), 2u);
    }

    Vec3 Vec(const nlohmann::json& j) {
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // Screen pixel of a world point (the loaded image keeps GL's bottom-up rows, as the
    // camera's screen points do).
    Rgb At(Vec3 world) {
        GameObject* eye = engine.scene().CreateObject("Eye");
        eye->transform().SetPosition(Vec(cameraNode["position"]));
        eye->transform().SetEulerAngles(Vec(cameraNode["rotation"]));
        Camera* camera = eye->AddComponent<Camera>();
        camera->orthographicSize =
            cameraNode["components"][0]["fields"]["orthographicSize"].get<float>();
        Vec3 s = camera->WorldToScreenPoint(world);
        engine.scene().DestroyImmediate(eye);
        int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < shot->width() && y < shot->height()) << x << "," << y;
        Color c = shot->GetPixel(x, y);
        return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255))};
    }

    // The tile colour under a floor point away from the grout lines.
    Color Floor(Vec3 world) const {
        auto cell = [&](float v) {
            float wrapped = std::fmod(std::fmod(v / tileSize, 1.f) + 1.f, 1.f);
            return static_cast<int>(wrapped * 2);
        };
        return tiles[(cell(world.x) + cell(world.z)) % 2];
    }
    Color Tinted(Vec3 world) const { return Color::Lerp(Floor(world), coneColor, coneColor.a); }
    static void ExpectNear(Rgb got, Color want, const char* what) {
        EXPECT_NEAR(got.r, want.r * 255, 2.5) << what;
        EXPECT_NEAR(got.g, want.g * 255, 2.5) << what;
        EXPECT_NEAR(got.b, want.b * 255, 2.5) << what;
    }

    Engine engine;
    nlohmann::json cameraNode, guardNode;
    std::vector<Color> tiles;
    Color coneColor;
    float coneDistance = 0, tileSize = 0;
    std::shared_ptr<Texture> shot;
};

TEST_F(RenderShowcase, ScreenshotShowsTheGuardsConeCutByTheWall) {
    TempFolder folder;
    std::string png = (folder.path() / "showcase.png").string();
    GameRun run = RunGame({"--preview", "RenderShowcase", "--screenshot", png, "--frames", "60",
                           "--data-dir", folder.str()});
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    shot = Texture::Load(png);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 750);
    ASSERT_EQ(shot->height(), 1330);

    // Floor points around the guard: the cone reaches past the wall's open end, stops behind
    // the wall and ends at its sight distance. Points sit inside tiles, off the grout, and
    // beyond the 2 units of the guard's own cone, which tints the floor nearer it once more.
    const Vec3 guard = Vec(guardNode["position"]);
    const Vec3 inFront = guard + Vec3{0.4f, 0, 2.1f};
    const Vec3 pastTheWallEnd = guard + Vec3{2.3f, 0, 2.9f};
    const Vec3 behindTheWall = guard + Vec3{0.3f, 0, 4.0f};
    const Vec3 beyondSight = guard + Vec3{3.55f, 0, 3.55f};
    ASSERT_LT((behindTheWall - guard).Length(), coneDistance - 0.3f) << "inside sight range";
    ASSERT_GT((beyondSight - guard).Length(), coneDistance);

    ExpectNear(At(inFront), Tinted(inFront), "cone in front of the guard");
    ExpectNear(At(pastTheWallEnd), Tinted(pastTheWallEnd), "cone past the wall's end");
    ExpectNear(At(behindTheWall), Floor(behindTheWall), "no cone behind the wall");
    ExpectNear(At(beyondSight), Floor(beyondSight), "no cone beyond sight distance");

    // The gate's front (lit orange) and the portal's dark pad behind it are drawn.
    Rgb gate = At({0, 0.6f, 6.4f});
    EXPECT_GT(gate.r, 200);
    EXPECT_LT(gate.b, 100);
    Rgb pad = At({0.4f, 0.04f, 8.6f});
    EXPECT_LT(pad.r, 80);
    EXPECT_GT(pad.g, pad.r + 40);
}

}  // namespace

namespace {

// A map seen with --top-down: all of it in frame, +z (its exit) at the top of the screen.
TEST(MapPreview, TopDownFramesTheWholeMapWithTheExitAtTheTop) {
    TempFolder folder;
    std::string png = (folder.path() / "map.png").string();
    GameRun run = RunGame({"--preview", "Map_01", "--top-down", "--screenshot", png, "--frames",
                           "10", "--data-dir", folder.str()});
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::shared_ptr<Texture> shot = Texture::Load(png);
    ASSERT_NE(shot, nullptr);
    const Color background = shot->GetPixel(0, 0);
    auto isMap = [&](int x, int y) {
        Color c = shot->GetPixel(x, y);
        return std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                   std::abs(c.b - background.b) >
               0.08f;
    };
    // The map's extent across the middle row and down the middle column (rows bottom-up).
    const int w = shot->width(), h = shot->height();
    int left = w, right = -1, bottom = h, top = -1;
    for (int x = 0; x < w; ++x)
        if (isMap(x, h / 2)) left = std::min(left, x), right = std::max(right, x);
    for (int y = 0; y < h; ++y)
        if (isMap(w / 2, y)) bottom = std::min(bottom, y), top = std::max(top, y);
    ASSERT_LT(left, right);
    ASSERT_LT(bottom, top);
    EXPECT_GT(left, 0) << "a margin on the left";
    EXPECT_LT(right, w - 1) << "and on the right";
    EXPECT_GT(bottom, 0);
    EXPECT_LT(top, h - 1);
    EXPECT_GT(right - left, w * 0.85f) << "the map fills the width of the portrait screen";
    EXPECT_NEAR(float(top - bottom) / float(right - left), 22.f / 15.f, 0.05f)
        << "22 rows by 15 columns";

    // The portal's dark pad lies in the top tenth of the map.
    bool pad = false;
    for (int y = top - (top - bottom) / 10; y <= top; ++y) {
        Color c = shot->GetPixel(w / 2, y);
        pad |= c.r < 0.3f && c.g > c.r + 0.15f;
    }
    EXPECT_TRUE(pad);

    // The floor by the start shows the ground's own tiles, as in play: the view from above
    // stands no deeper in the fog than the game's camera does.
    nlohmann::json ground = ReadSource("content/materials/mat_ground.json");
    std::vector<Color> tiles;
    for (const auto& c : ground["properties"]["_MainTex"]["colors"]) tiles.push_back(ParseColor(c));
    ASSERT_FALSE(tiles.empty());
    const float cell = float(top - bottom) / 22.f;
    const int startY =
        bottom + static_cast<int>(2.5f * cell);  // the start's row, third from the bottom
    bool tile = false;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            Color c = shot->GetPixel(w / 2 + dx * static_cast<int>(cell / 5),
                                     startY + dy * static_cast<int>(cell / 5));
            for (const Color& t : tiles)
                tile |= std::abs(c.r - t.r) + std::abs(c.g - t.g) + std::abs(c.b - t.b) < 0.03f;
        }
    EXPECT_TRUE(tile) << "a floor pixel in the tiles' own colour";
}

}  // namespace
