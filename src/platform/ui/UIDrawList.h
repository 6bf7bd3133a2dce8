#pragma once
// Where graphics put their quads during a canvas draw: the frame's canvas batch, with the
// canvas's units mapped to the batch's 750x1330 design units on the way in. Texts rasterise
// their glyphs at the screen's pixels per canvas unit so they stay sharp.

#include "platform/render/CanvasBatch.h"

namespace nk {

class UIDrawList {
public:
    UIDrawList(CanvasBatch& batch, Vec2 unitsToBatch, float pixelsPerUnit = 1,
               float minTextPixels = 0)
        : batch_(batch),
          scale_(unitsToBatch),
          pixelsPerUnit_(pixelsPerUnit),
          minTextPixels_(minTextPixels) {}

    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The canvas's smallest text em in screen pixels (0: none).
    float minTextPixels() const { return minTextPixels_; }

    void Add(CanvasQuad quad) {
        for (Vec2& c : quad.corners) c = {c.x * scale_.x, c.y * scale_.y};
        batch_.Add(quad);
    }

private:
    CanvasBatch& batch_;
    Vec2 scale_;
    float pixelsPerUnit_;
    float minTextPixels_;
};

}  // namespace nk
