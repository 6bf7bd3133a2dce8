#pragma once
// Lengths from the 750x1330 design resolution to screen pixels.

#include "platform/math/Vec.h"

namespace Core {

class AdapterUtil {
public:
    static constexpr float DefScreenWidth = 750;
    static constexpr float DefScreenHeight = 1330;

    static float GetAdaptWidth(float width);
    static float GetAdaptHeight(float height);
    // x and y of the point through both.
    static nk::Vec2 GetAdaptVector2(nk::Vec3 origin);

    // The screen in pixels, as the render system last heard it from the window.
    static float ScreenWidth();
    static float ScreenHeight();
};

}  // namespace Core
