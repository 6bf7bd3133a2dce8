#pragma once
// Where the game's picture sits in a window. A portrait window as tall as the 750x1330
// design screen or taller is filled edge to edge (the canvas grows in height, the camera
// sees more map above and below); a wider window gets bands at its sides, since the
// interface is laid out for a portrait screen and cannot widen sensibly.

#include "platform/render/RenderBackend.h"

namespace nk {

// Edges of the screen the picture runs under but controls should stay clear of (a notch,
// a home indicator), in pixels.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

class ScreenLayout {
public:
    static constexpr float kDesignWidth = 750;
    static constexpr float kDesignHeight = 1330;

    // The canvas area of a framebuffer, in pixels from its bottom-left.
    static PixelRect CanvasRect(int drawableWidth, int drawableHeight);
    // The part of the framebuffer's insets that falls inside the canvas area.
    static SafeInsets CanvasInsets(const SafeInsets& drawableInsets, int drawableWidth,
                                   int drawableHeight, const PixelRect& canvas);
};

}  // namespace nk
