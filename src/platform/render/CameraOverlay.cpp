/*
 * Places and scales the quad from the camera's current pose and projection, afresh on each Fit, so
 * nothing carries over between calls.
 */
#include "platform/render/CameraOverlay.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void CameraOverlay::Describe(FieldList<CameraOverlay>& f) {
    f.Field("distance", &CameraOverlay::distance).Field("margin", &CameraOverlay::margin);
}

void CameraOverlay::Fit() {
    Transform* parent = transform().parent();
    // The search starts at the parent; without a camera there the object stays as it is.
    Camera* camera = parent ? parent->gameObject().GetComponentInParent<Camera>() : nullptr;
    if (!camera) return;
    const Transform& eye = camera->transform();
    // In perspective the height grows with distance: 60 degrees at distance 1 gives 1.15.
    float height = camera->orthographic
                       ? 2 * camera->orthographicSize
                       : 2 * distance * std::tan(camera->fieldOfView * 0.5f * kDeg2Rad);
    Vec3 size{height * camera->aspect() * margin, height * margin, 1};
    // The quad faces -z, towards a camera looking along its own +z.
    transform().SetPositionAndRotation(eye.position() + eye.forward() * distance, eye.rotation());
    Vec3 parentScale = parent->lossyScale();
    // Cancels the parent's scale; a zero axis is left undivided.
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    transform().SetLocalScale({divide(size.x, parentScale.x), divide(size.y, parentScale.y),
                               divide(size.z, parentScale.z)});
}

}  // namespace nk
