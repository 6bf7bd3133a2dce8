#pragma once
// The root of a UI tree. Its rectangle is the whole screen in canvas units: the reference
// resolution (750x1330, the portrait design screen) scaled to the screen by matching its
// width, its height, or a blend of the two. Each pass lays out every active node from its
// parent's rectangle, then draws the graphics in tree order (later siblings over earlier
// ones, children over parents) and finds what a tap hits in the reverse of that order.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

#include <memory>
#include "platform/templates/FieldListFwd.h"

namespace nk {

class GameObject;
class Material;
class StencilMaterials;
class Transform;
class UIDrawList;

class Canvas : public Component {
public:
    Vec2 referenceResolution{750, 1330};
    // 0 keeps the reference width on every screen (the height follows the screen's shape),
    // 1 the reference height; between, a blend in log space.
    float matchWidthOrHeight = 0;
    // Canvases draw in rising order; the last drawn is the first hit.
    int sortingOrder = 0;
    // Texts whose em would be smaller on screen than this many pixels are set at this size
    // (a small phone keeps its labels readable); 0: every text at its own size.
    float minTextPixels = 0;

    static void Describe(FieldList<Canvas>& f);

    // The canvas size in canvas units for a screen of `screenPixels`.
    static Vec2 ScaledSize(Vec2 screenPixels, Vec2 reference, float matchWidthOrHeight);

    // The canvas size in canvas units as of the last layout pass.
    Vec2 size() const { return size_; }

    void Layout(Vec2 screenPixels);
    void Draw(UIDrawList& out, StencilMaterials& stencils,
              const std::shared_ptr<const Material>& defaultMaterial) const;
    // The topmost node under `point` (canvas units) with a graphic that takes taps.
    GameObject* Raycast(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void LayoutChildren(Transform& node, const UIRect& rect, Vec2 scale);
    void DrawNode(Transform& node, const UIRect& parentRect, int maskDepth, UIDrawList& out,
                  StencilMaterials& stencils,
                  const std::shared_ptr<const Material>& defaultMaterial) const;
    GameObject* RaycastNode(Transform& node, const UIRect& parentRect, Vec2 point) const;

    Vec2 size_{750, 1330};
};

}  // namespace nk
