/*
 * Turns a camera object's pose and lens fields into view and projection matrices, and converts
 * points between world, viewport and screen with them. Nothing is cached: each conversion rebuilds
 * its matrices from the current transform, fields and canvas size, so a change shows in the next
 * call. World points go through view and projection and then into the camera's rect; screen points
 * take the inverse path as a ray. The render system knows the camera from OnEnable until
 * OnDisable.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {
namespace {

// Left-handed like the view matrix: +z in front maps to depth -1..1 from near to far.
Mat4 Perspective(float fovDegrees, float aspect, float n, float f) {
    Mat4 p;
    float t = 1.f / std::tan(fovDegrees * 0.5f * kDeg2Rad);
    p.At(0, 0) = t / aspect;
    p.At(1, 1) = t;
    // With near 1 and far 3 these two terms are 2 and -3: depth 1 gives -1 / 1 = -1 and depth 3
    // gives 3 / 3 = 1. The planes must differ, or the division fails.
    p.At(2, 2) = (f + n) / (f - n);
    p.At(2, 3) = -2.f * f * n / (f - n);
    // Makes w the view depth, so that dividing by it shrinks distant things; the corner term has
    // to be 0 for w to be exactly that.
    p.At(3, 2) = 1;
    p.At(3, 3) = 0;
    return p;
}

}  // namespace

void Camera::Describe(FieldList<Camera>& f) {
    f.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Property(
            "cullingMask", [](const Camera& c) { return LayerBits{c.cullingMask}; },
            [](Camera& c, LayerBits mask) { c.cullingMask = mask.bits; })
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::main() {
    if (!Engine::HasInstance()) return nullptr;
    RenderSystem* system = Engine::Instance().Find<RenderSystem>();
    return system ? system->mainCamera() : nullptr;
}

float Camera::pixelWidth() const {
    return targetTexture ? static_cast<float>(targetTexture->width()) : Input::kCanvasWidth;
}

float Camera::pixelHeight() const {
    return targetTexture ? static_cast<float>(targetTexture->height()) : Input::kCanvasHeight;
}

float Camera::aspect() const {
    // Screen points are design units stretched over the canvas area, whose shape follows
    // the window: the picture's shape is that of the area in pixels.
    float w = pixelWidth(), h = pixelHeight();
    // Without a render system the design size stands in for the canvas area.
    if (!targetTexture)
        if (const RenderSystem* render = Engine::Instance().Find<RenderSystem>()) {
            w = static_cast<float>(render->canvasRect().width);
            h = static_cast<float>(render->canvasRect().height);
        }
    h *= rect.height;
    // The rect scales the shape as well: half the width of a square area gives 0.5. An area
    // without height yields 1 instead of a division by zero.
    return h > 0 ? w * rect.width / h : 1.f;
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Mat4::View(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (!orthographic) return Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
    // The size fixes the height and the aspect only the width: size 5 at aspect 0.5 shows 10 units
    // by 5.
    float h = orthographicSize, w = orthographicSize * a;
    return Mat4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint(world);
    Vec3 ndc = projectionMatrix().MultiplyPoint(view);
    // x and y go from -1..1 to 0..1, while z is the view depth in world units, not the projected
    // one, and is negative behind the camera.
    return {(ndc.x + 1.f) * 0.5f, (ndc.y + 1.f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    float w = pixelWidth(), h = pixelHeight();
    // With a rect starting at 0.5 and 0.5 wide, the viewport's middle lands at 0.75 of the width,
    // or 562.5 of 750.
    return {(rect.x + v.x * rect.width) * w, (rect.y + v.y * rect.height) * h, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    CameraRay ray = ScreenPointToRay({screen.x, screen.y});
    // The ray starts on the near plane; depth counts from the camera itself.
    float along = Vec3::Dot(ray.direction, transform().forward());
    float start = Vec3::Dot(ray.origin - transform().position(), transform().forward());
    // Depth is measured along forward but the ray may slant, so the remaining depth is divided by
    // its forward share: depth 8.3 from a near plane at 0.3 with a share of 0.8 means 10 along the
    // ray. A ray with no forward share stays at its start.
    return ray.GetPoint(along > kEpsilon ? (screen.z - start) / along : 0.f);
}

CameraRay Camera::ScreenPointToRay(Vec2 screen) const {
    float w = pixelWidth(), h = pixelHeight();
    // Undoes the rect mapping of WorldToScreenPoint: 562.5 of 750 in that same half-width rect
    // comes back as 0, the middle.
    float nx = ((screen.x / w - rect.x) / rect.width) * 2.f - 1.f;
    float ny = ((screen.y / h - rect.y) / rect.height) * 2.f - 1.f;
    Mat4 inverse = viewProjectionMatrix().Inverse();
    // Unprojecting the point at both ends of the depth range gives a ray that suits either
    // projection, without a case for each.
    Vec3 nearPoint = inverse.MultiplyPoint({nx, ny, -1.f});
    Vec3 farPoint = inverse.MultiplyPoint({nx, ny, 1.f});
    return {nearPoint, (farPoint - nearPoint).Normalized()};
}

void Camera::OnEnable() {
    Engine::Instance().Use<RenderSystem>().Register(*this);
}

void Camera::OnDisable() {
    // Looks the system up without requiring it, since there is nothing to unregister from when it
    // is absent.
    if (RenderSystem* system = Engine::Instance().Find<RenderSystem>()) system->Unregister(*this);
}

}  // namespace nk
