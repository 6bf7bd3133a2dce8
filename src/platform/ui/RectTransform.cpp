/*
 * Converts between corner offsets and the stored position and size, and resolves the stored fields
 * to a canvas rectangle. SetRoot starts the chain of rectangles that Layout continues from parent
 * to child; later field changes show in worldRect only after Layout runs again.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

void RectTransform::Describe(FieldList<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
}

void RectTransform::SetOffsetMin(Vec2 offset) {
    // Read before sizeDelta changes, as it is computed from it. With offsetMax (50, 50) and a
    // centred pivot, setting (-150, -50) gives sizeDelta (200, 100) and anchoredPosition (-50, 0).
    Vec2 max = offsetMax();
    sizeDelta = max - offset;
    anchoredPosition = offset + Mul(sizeDelta, pivot);
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    Vec2 min = offsetMin();
    sizeDelta = offset - min;
    anchoredPosition = min + Mul(sizeDelta, pivot);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Layout(const UIRect& parentRect, Vec2 parentScale) {
    // Work in the parent's unscaled units, then map to the canvas once.
    Vec2 parentSize{parentScale.x != 0 ? parentRect.width() / parentScale.x : 0,
                    parentScale.y != 0 ? parentRect.height() / parentScale.y : 0};
    Vec2 anchorLow = Mul(anchorMin, parentSize);
    Vec2 anchorSpan = Mul(anchorMax - anchorMin, parentSize);
    // In a parent 400 wide, anchors 0 and 1 with sizeDelta -20 give 380; a centred pivot at 200
    // then leaves 10 on each side.
    Vec2 size = anchorSpan + sizeDelta;
    Vec2 pivotInParent = anchorLow + Mul(anchorSpan, pivot) + anchoredPosition;

    Vec3 scale = transform().localScale();
    worldScale_ = Mul(parentScale, {scale.x, scale.y});
    Vec2 pivotOnCanvas = parentRect.min + Mul(pivotInParent, parentScale);
    Vec2 low = pivotOnCanvas - Mul(Mul(size, pivot), worldScale_);
    Vec2 high = low + Mul(size, worldScale_);
    // A negative scale mirrors the node; the rect stays ordered.
    worldRect_ = {{std::min(low.x, high.x), std::min(low.y, high.y)},
                  {std::max(low.x, high.x), std::max(low.y, high.y)}};
}

void RectTransform::SetRoot(const UIRect& rect) {
    worldRect_ = rect;
    // Children of the root thus start from plain canvas units.
    worldScale_ = {1, 1};
}

}  // namespace nk
