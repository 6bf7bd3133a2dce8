#pragma once
// Scene-wide look: ambient light and linear distance fog. One per running engine,
// held by its render system.

#include "platform/math/Color.h"

namespace nk {

struct RenderSettings {
    Color ambientLight{0.45f, 0.45f, 0.5f, 1};
    bool fog = true;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    // Depth in front of the camera where fog begins and where it is complete.
    float fogStartDistance = 30;
    float fogEndDistance = 80;
};

}  // namespace nk
