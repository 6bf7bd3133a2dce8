/*
 * Checks how cameras map world points to the screen and back, and which camera counts as the main
 * one. Screen points start at the bottom left and carry the depth along the view in z. They are
 * measured on a 750 by 1330 canvas, or in the texture's own pixels when the camera draws into one.
 * The ray tests go in a circle, from screen to ray to world point and back.
 */
#include <gtest/gtest.h>

#include "platform/render/RenderFixtures.h"
#include "platform/render/Texture.h"

using namespace nk;
using namespace nk::test;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Solves origin.y + t * direction.y = 0 for the floor at y = 0. A level ray would divide by zero,
// so the camera must look down or up.
Vec3 HitFloor(const CameraRay& ray) {
    float t = -ray.origin.y / ray.direction.y;
    return ray.GetPoint(t);
}

TEST(Camera, LookingStraightDownMapsTheFloorToCanvasUnits) {
    Engine engine;
    // Pitch 90 looks down; the camera's up then points along +z, the top of the screen.
    Camera* camera = MakeCamera(engine, {0, 10, 0}, {90, 0, 0}, 5);
    // Half the view is 5 units high, so half its width is 5 * 750 / 1330, about 2.82. The last
    // point below is 2 units up, which cuts its depth from 10 to 8 without shifting x or y.
    const float halfWidth = 5.f * 750.f / 1330.f;
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {375, 665, 10});
    ExpectNear(camera->WorldToScreenPoint({halfWidth, 0, 0}), {750, 665, 10});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {375, 1330, 10});
    ExpectNear(camera->WorldToScreenPoint({-halfWidth, 2, -5}), {0, 0, 8});
}

TEST(Camera, ScreenRayOfATiltedCameraHitsTheFloorWhereThePointWasDrawn) {
    Engine engine;
    // 60 degrees down, looking at (3, 0, 0) from 10 units away.
    Vec3 forward = Quat::Euler(60, 0, 0) * Vec3::Forward();
    Camera* camera = MakeCamera(engine, Vec3{3, 0, 0} - forward * 10, {60, 0, 0}, 6);

    CameraRay centre = camera->ScreenPointToRay({375, 665});
    ExpectNear(centre.direction, forward);
    ExpectNear(HitFloor(centre), {3, 0, 0});

    const Vec2 points[] = {{0, 0}, {750, 1330}, {100, 1200}, {700, 40}, {375, 0}};
    for (Vec2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        CameraRay ray = camera->ScreenPointToRay(p);
        ExpectNear(ray.direction, forward);  // orthographic: every ray is parallel
        Vec3 screen = camera->WorldToScreenPoint(HitFloor(ray));
        // One world unit covers 665 / 6, about 111 canvas units, so small errors in the floor hit
        // grow and need this wider tolerance.
        EXPECT_NEAR(screen.x, p.x, 0.05f);
        EXPECT_NEAR(screen.y, p.y, 0.05f);
    }
    // Further up the screen is further along +z on the floor.
    EXPECT_GT(HitFloor(camera->ScreenPointToRay({375, 1000})).z, 0.5f);
    Vec3 world = camera->ScreenToWorldPoint({200, 300, 7});
    ExpectNear(camera->WorldToScreenPoint(world), {200, 300, 7});
}

TEST(Camera, PerspectiveAndTextureCamerasProjectInTheirOwnPixels) {
    Engine engine;
    Camera* camera = MakeCamera(engine, {0, 2, -6}, {10, 0, 0});
    camera->orthographic = false;
    camera->fieldOfView = 40;
    camera->targetTexture = std::make_shared<RenderTexture>(512, 512, 16);

    Vec3 ahead = camera->transform().position() + camera->transform().forward() * 6;
    ExpectNear(camera->WorldToScreenPoint(ahead), {256, 256, 6});
    // A point at the top edge of the view: tan(20 degrees) * depth above the axis.
    Vec3 top = ahead + camera->transform().up() * (6 * std::tan(20 * kDeg2Rad));
    EXPECT_NEAR(camera->WorldToScreenPoint(top).y, 512, 0.05f);

    CameraRay ray = camera->ScreenPointToRay({400, 100});
    // 9 is a length along a slanted ray and not a depth, so just x and y are compared.
    Vec3 along = ray.GetPoint(9);
    Vec3 back = camera->WorldToScreenPoint(along);
    EXPECT_NEAR(back.x, 400, 0.05f);
    EXPECT_NEAR(back.y, 100, 0.05f);
    EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMain) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* other = engine.scene().CreateObject("Preview");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera(engine, {}, {});
    Camera* second = MakeCamera(engine, {}, {});
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
}

}  // namespace
