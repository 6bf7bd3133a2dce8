/*
 * Scales the camera's orthographic size from the one read at creation, not from last frame's
 * result, so growth does not compound.
 */
#include "ui/adapt/FitWidthCamera.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/ScreenLayout.h"

namespace Core {

float FitWidthCamera::SizeFor(float designSize, float aspect) {
    const float design = nk::ScreenLayout::kDesignWidth / nk::ScreenLayout::kDesignHeight;
    if (aspect <= 0) return designSize;
    // At half the design aspect the factor is 2, so size 5 becomes 10.
    return designSize * std::max(1.f, design / aspect);
}

void FitWidthCamera::OnCreate() {
    if (const nk::Camera* camera = GetComponent<nk::Camera>())
        designSize = camera->orthographicSize;
}

void FitWidthCamera::LateUpdate() {
    if (nk::Camera* camera = GetComponent<nk::Camera>())
        camera->orthographicSize = SizeFor(designSize, camera->aspect());
}

}  // namespace Core
