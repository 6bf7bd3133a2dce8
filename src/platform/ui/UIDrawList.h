#pragma once
// Where graphics put their quads during a canvas draw: the frame's canvas batch, with the
// canvas's units mapped to the batch's 750x1330 design units on the way in.

#include "platform/render/CanvasBatch.h"

namespace nk {

class UIDrawList {
public:
    UIDrawList(CanvasBatch& batch, Vec2 unitsToBatch) : batch_(batch), scale_(unitsToBatch) {}

    void Add(CanvasQuad quad) {
        for (Vec2& c : quad.corners) c = {c.x * scale_.x, c.y * scale_.y};
        batch_.Add(quad);
    }

private:
    CanvasBatch& batch_;
    Vec2 scale_;
};

}  // namespace nk
