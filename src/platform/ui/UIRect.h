#pragma once
// An axis-aligned rectangle in canvas units (origin bottom-left, y up).

#include "platform/math/Vec.h"

namespace nk {

struct UIRect {
    Vec2 min;
    Vec2 max;

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Edges count as inside, so two rects that share an edge both take a point on it.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // The point at `normalized` (0..1 on each axis) inside the rect.
    Vec2 At(Vec2 normalized) const {
        return {min.x + normalized.x * width(), min.y + normalized.y * height()};
    }
};

}  // namespace nk
