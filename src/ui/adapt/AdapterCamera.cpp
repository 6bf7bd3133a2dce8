/*
 * Fits an orthographic camera once, at creation: the drawable's aspect ratio is rounded, looked up
 * in a table, and the size found is scaled by the scene's own camera size.
 */
#include "ui/adapt/AdapterCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "ui/adapt/AdapterUtil.h"

namespace Core {

namespace {

struct AspectEntry {
    float ratio, size;
};
// Compared for exact equality in this order.
constexpr AspectEntry kAspectTable[] = {
    {1.6f, 4.5f},  {1.78f, 5.0f},  {1.5f, 4.22f},  {1.33f, 3.75f}, {1.67f, 4.69f},
    {1.25f, 3.5f}, {2.06f, 5.79f}, {2.17f, 6.08f}, {2.0f, 5.63f},
};

}  // namespace

float AdapterCamera::RoundedRatio(float screenWidth, float screenHeight) {
    const float ratio = screenHeight / screenWidth;
    // nearbyint rounds as the floating-point environment says: ties to even by default.
    return static_cast<float>(std::nearbyint(static_cast<double>(ratio) * 100.0) / 100.0);
}

// Exact comparison works because RoundedRatio narrows a two-decimal value to float, as the table's
// literals are: 1334 / 750 gives 1.7787, which becomes 1.78f and finds 5.0.
float AdapterCamera::BaseSize(float ratio) {
    for (const AspectEntry& entry : kAspectTable)
        if (ratio == entry.ratio) return entry.size;
    return 0;
}

void AdapterCamera::OnCreate() {
    nk::Camera* camera = GetComponent<nk::Camera>();
    if (!camera) return;
    defaultSize = camera->orthographicSize;
    nk::Engine::Instance().clock().SetTargetFrameRate(60);
    float base = BaseSize(RoundedRatio(AdapterUtil::ScreenWidth(), AdapterUtil::ScreenHeight()));
    if (base == 0) base = camera->orthographicSize;
    // With a scene size of 9 and ratio 1.78 this is 5 * (9 / 5) = 9, so that shape keeps its size.
    camera->orthographicSize = base * (defaultSize / valueSize);
}

}  // namespace Core
