#pragma once
// Where a UI node sits inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of itself) and offsets in canvas units. The canvas computes each
// node's rectangle from its parent's every layout pass, parents first; the object's local
// scale scales the node about its pivot. Position and rotation of the object's Transform
// are not used by UI nodes.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"
#include "platform/ui/UIRect.h"

namespace nk {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' reference point (the point the pivot would sit
    // on with a zero offset).
    Vec2 anchoredPosition;
    // How much larger than the distance between the anchors the node is.
    Vec2 sizeDelta{100, 100};

    static void Describe(FieldList<RectTransform>& f);

    // The corners' offsets from their anchors, another view of anchoredPosition and
    // sizeDelta; setting one keeps the other corner where it is.
    Vec2 offsetMin() const {
        return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
    }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    // Fills the parent exactly: anchors at the corners, offsets zero.
    void Stretch();

    // The node's rectangle on the canvas after the last layout pass.
    const UIRect& worldRect() const { return worldRect_; }
    // Canvas units per local unit along each axis (the scales of the node and its parents).
    Vec2 worldScale() const { return worldScale_; }

    // Places the node inside its parent's laid-out rectangle.
    void Layout(const UIRect& parentRect, Vec2 parentScale);
    // The canvas root covers the whole canvas.
    void SetRoot(const UIRect& rect);

private:
    UIRect worldRect_;
    Vec2 worldScale_{1, 1};
};

}  // namespace nk
