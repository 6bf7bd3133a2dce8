/*
 * Fits the canvas into a framebuffer and trims the safe insets to match, in pure functions that
 * keep no state.
 */
#include "platform/render/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace nk {

PixelRect ScreenLayout::CanvasRect(int drawableWidth, int drawableHeight) {
    const int w = std::max(1, drawableWidth), h = std::max(1, drawableHeight);
    const float widest = kDesignWidth / kDesignHeight;
    if (static_cast<float>(w) <= widest * static_cast<float>(h)) return {0, 0, w, h};
    // A 1600x1330 framebuffer gives a canvas 750 wide at x = 425, with a band of 425 on either
    // side.
    const int cw = std::clamp(static_cast<int>(std::lround(widest * static_cast<float>(h))), 1, w);
    return {(w - cw) / 2, 0, cw, h};
}

SafeInsets ScreenLayout::CanvasInsets(const SafeInsets& in, int drawableWidth, int drawableHeight,
                                      const PixelRect& canvas) {
    auto cut = [](float inset, int band) {
        // With a 425 pixel band, an inset of 500 leaves 75 and one of 100 leaves 0.
        return std::max(0.f, inset - static_cast<float>(band));
    };
    return {cut(in.left, canvas.x), cut(in.top, drawableHeight - canvas.y - canvas.height),
            cut(in.right, drawableWidth - canvas.x - canvas.width), cut(in.bottom, canvas.y)};
}

}  // namespace nk
