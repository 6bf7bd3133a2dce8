#pragma once
// A camera component: looks along its object's forward (+z) with the object's tilt,
// orthographic by default. Draws the layers in `cullingMask` to the screen or to
// `targetTexture`. Screen points are canvas units for screen cameras (750x1330 stretched
// over the canvas area, whatever its shape, origin bottom-left, y up; the aspect is the
// area's own in pixels) and pixels for texture cameras; z is the depth in front of the camera.

#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class RenderTexture;
enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct CameraRay {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Part of the screen (or target) the camera draws to, in 0..1 of its width and height.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera final : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees, when not orthographic
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = ~0;  // bit n draws layer n
    float depth = 0;       // cameras of a target draw in increasing depth
    ViewportRect rect;
    std::shared_ptr<RenderTexture> targetTexture;

    static void Describe(FieldList<Camera>& fields);

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();

    // Size of the screen this camera's points are measured in (see the class comment).
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // `screen.z` is the depth in front of the camera at which the point lies.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point; for an orthographic camera all rays
    // run along the camera's forward.
    CameraRay ScreenPointToRay(Vec2 screen) const;

    bool Draws(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nk
