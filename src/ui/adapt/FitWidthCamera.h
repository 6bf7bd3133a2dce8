#pragma once
// On the game camera: its orthographic size as set in the scene frames the 750x1330 design
// screen; on a taller window the size grows so that the map shows the same width (more of
// it above and below, never stretched). Follows the window every frame.

#include "platform/scene/Component.h"

namespace Core {

class FitWidthCamera : public nk::Component {
public:
    // The camera's size as set in the scene, taken when the component is created.
    float designSize = 0;

    // The orthographic size that shows the design screen's width at `aspect` (width /
    // height); a window as wide as the design screen or wider keeps `designSize`.
    static float SizeFor(float designSize, float aspect);

    void OnCreate() override;
    void LateUpdate() override;
};

}  // namespace Core
