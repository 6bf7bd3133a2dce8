/*
 * Turns a running count of placed children into a column and row, and writes each child's
 * RectTransform fields from them.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace nk {

void GridLayoutGroup::Describe(FieldList<GridLayoutGroup>& f) {
    f.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("paddingLeft", &GridLayoutGroup::paddingLeft)
        .Field("paddingTop", &GridLayoutGroup::paddingTop)
        .Field("columnCount", &GridLayoutGroup::columnCount, 1, 1000);
}

void GridLayoutGroup::ArrangeChildren() {
    // Assigning the field directly bypasses the range given in Describe, and zero would divide by
    // zero below.
    const int columns = std::max(1, columnCount);
    int index = 0;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        RectTransform* rect = child->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        const int column = index % columns, row = index / columns;
        // Counted only here, so skipped children leave no empty cell.
        ++index;
        // Anchored at the parent's top-left corner, so the grid keeps its place when the
        // parent grows downwards.
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->sizeDelta = cellSize;
        const float left = paddingLeft + column * (cellSize.x + spacing.x);
        const float top = paddingTop + row * (cellSize.y + spacing.y);
        // With 100 x 100 cells, two columns, centred pivots and no spacing or padding, index 3
        // lands in column 1, row 1, at (150, -150).
        rect->anchoredPosition = {left + cellSize.x * rect->pivot.x,
                                  -(top + cellSize.y * (1 - rect->pivot.y))};
    }
}

}  // namespace nk
