#pragma once
// Places the node's active children in a grid of equal cells, row by row from the top-left
// corner inside the padding; a fixed column count sets the width of a row.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class GridLayoutGroup : public Component {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    float paddingLeft = 0, paddingTop = 0;
    int columnCount = 1;

    static void Describe(FieldList<GridLayoutGroup>& f);

    // Sets the anchors, pivot-relative position and size of each active child; the canvas
    // calls it before laying out the children.
    void ArrangeChildren();
};

}  // namespace nk
