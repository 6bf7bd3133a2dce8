#pragma once
// A named picture inside an atlas texture: the rectangle images draw, and the borders that
// a sliced image keeps unstretched. Atlases own their sprites; images share them.

#include <memory>
#include <string>

#include "platform/math/Vec.h"

namespace nk {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    // The picture's pixels in the texture: bottom-left corner and size (rows bottom first,
    // as textures store them).
    Vec2 position;
    Vec2 size;
    // Slice borders in pixels, measured inwards from each edge.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    // Texture coordinates of the picture's corners; {0,0}/{1,1} without a texture.
    Vec2 UvMin() const;
    Vec2 UvMax() const;
    bool HasBorder() const {
        return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
    }
};

}  // namespace nk
