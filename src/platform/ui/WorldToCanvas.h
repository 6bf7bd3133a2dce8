#pragma once
// Where a point of the world shows on the canvas, for markers that follow characters.

#include <optional>

#include "platform/math/Vec.h"

namespace nk {

class Camera;

// Canvas units on a canvas of `canvasSize` (cameras draw over the canvas area, so a camera's
// viewport rect is a part of the canvas); nothing when the point is behind the camera.
std::optional<Vec2> WorldToCanvasPoint(const Camera& camera, Vec3 world, Vec2 canvasSize);

}  // namespace nk
