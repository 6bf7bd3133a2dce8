/*
 * Maps a world point through the camera's viewport to canvas units.
 */
#include "platform/ui/WorldToCanvas.h"

#include "platform/render/Camera.h"

namespace nk {

std::optional<Vec2> WorldToCanvasPoint(const Camera& camera, Vec3 world, Vec2 canvasSize) {
    const Vec3 v = camera.WorldToViewportPoint(world);
    if (v.z < 0) return std::nullopt;
    const ViewportRect& r = camera.rect;
    // With r.x, r.width and v.x all 0.5, a canvas 750 wide gives 562.5.
    return Vec2{(r.x + v.x * r.width) * canvasSize.x, (r.y + v.y * r.height) * canvasSize.y};
}

}  // namespace nk
