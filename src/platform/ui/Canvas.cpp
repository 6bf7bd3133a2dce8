/*
 * Lays out, draws and hit-tests a UI tree in three recursive walks that start at the canvas's own
 * transform. Layout has to come first: it sets size_ and the world rects that Draw and Raycast
 * read back, so a moved node is drawn and hit at its old place until the next layout. Each walk
 * hands the parent's rect down. Enabling the canvas registers it with the UISystem, and disabling
 * it takes it out again.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StencilMaterials.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UISystem.h"

namespace nk {
namespace {

// A node without a rect transform (a plain grouping) covers its parent's rect.
const UIRect& RectOf(const GameObject& object, const UIRect& parent) {
    // The result refers to the component's rect or to the caller's, so it must not outlive either;
    // the temporary that Draw and Raycast pass in lasts for the whole walk.
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect ? rect->worldRect() : parent;
}

template <class T>
T* Enabled(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

void Canvas::Describe(FieldList<Canvas>& f) {
    f.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, 0.f, 1.f)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("minTextPixels", &Canvas::minTextPixels, 0.f, 256.f);
}

Vec2 Canvas::ScaledSize(Vec2 screenPixels, Vec2 reference, float match) {
    // A zero or negative size has no usable logarithm or ratio, so the reference stands in.
    if (screenPixels.x <= 0 || screenPixels.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return reference;
    // Blending in log space makes a screen twice as wide and half as tall scale by 1 at 0.5.
    float logWidth = std::log2(screenPixels.x / reference.x);
    float logHeight = std::log2(screenPixels.y / reference.y);
    // For a 1500x1330 screen and a 750x1330 reference the logs are 1 and 0: match 0 gives scale 2
    // and a 750x665 canvas, match 1 gives scale 1 and 1500x1330.
    float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    return screenPixels / scale;
}

void Canvas::Layout(Vec2 screenPixels) {
    size_ = ScaledSize(screenPixels, referenceResolution, matchWidthOrHeight);
    const UIRect whole{{0, 0}, size_};
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->SetRoot(whole);
    LayoutChildren(transform(), whole, {1, 1});
}

void Canvas::LayoutChildren(Transform& node, const UIRect& rect, Vec2 scale) {
    // The node's own rect is already set here, and the grid runs before the loop so that its
    // arrangement counts in this same pass.
    if (auto* grid = Enabled<GridLayoutGroup>(node.gameObject())) grid->ArrangeChildren();
    for (Transform* child : node.children()) {
        GameObject& object = child->gameObject();
        // An inactive child is skipped with its whole subtree, whose rects keep their last values.
        if (!object.activeSelf()) continue;
        RectTransform* childRect = object.GetComponent<RectTransform>();
        if (childRect) {
            childRect->Layout(rect, scale);
            LayoutChildren(*child, childRect->worldRect(), childRect->worldScale());
        } else {
            LayoutChildren(*child, rect, scale);
        }
    }
}

void Canvas::Draw(UIDrawList& out, StencilMaterials& stencils,
                  const std::shared_ptr<const Material>& defaultMaterial) const {
    DrawNode(transform(), UIRect{{0, 0}, size_}, 0, out, stencils, defaultMaterial);
}

void Canvas::DrawNode(Transform& node, const UIRect& parentRect, int maskDepth, UIDrawList& out,
                      StencilMaterials& stencils,
                      const std::shared_ptr<const Material>& defaultMaterial) const {
    GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return;
    const UIRect& rect = RectOf(object, parentRect);
    Graphic* graphic = Enabled<Graphic>(object);
    const Mask* mask = Enabled<Mask>(object);
    auto materialOf = [&](const Graphic& g) -> const std::shared_ptr<const Material>& {
        return g.material ? g.material : defaultMaterial;
    };

    if (!mask) {
        if (graphic)
            graphic->Emit(out, rect,
                          graphic->GetModifiedMaterial(materialOf(*graphic), maskDepth, stencils));
        for (Transform* child : node.children())
            DrawNode(*child, rect, maskDepth, out, stencils, defaultMaterial);
        return;
    }
    // The mask's shape goes into the stencil, the children test against it, and the same
    // shape takes the mark away again so later siblings draw unclipped.
    const std::shared_ptr<const Material>& base = graphic ? materialOf(*graphic) : defaultMaterial;
    // A mask at depth 0 writes and erases with 0 while its children draw with 1, and a mask among
    // them writes with 1. Write and erase must use the same depth to match.
    const Material* write =
        stencils.Get(base, StencilMaterials::MaskWrite(maskDepth, mask->showMaskGraphic));
    const Material* erase = stencils.Get(base, StencilMaterials::MaskErase(maskDepth));
    // Without a graphic of its own the mask's shape is its rect.
    auto emitShape = [&](const Material* material) {
        if (graphic) return graphic->Emit(out, rect, material);
        CanvasQuad q = CanvasQuad::Rect(rect.min, rect.max, Color::White());
        q.material = material;
        out.Add(q);
    };
    emitShape(write);
    for (Transform* child : node.children())
        DrawNode(*child, rect, maskDepth + 1, out, stencils, defaultMaterial);
    emitShape(erase);
}

GameObject* Canvas::Raycast(Vec2 point) const {
    return RaycastNode(transform(), UIRect{{0, 0}, size_}, point);
}

GameObject* Canvas::RaycastNode(Transform& node, const UIRect& parentRect, Vec2 point) const {
    GameObject& object = node.gameObject();
    if (!object.activeInHierarchy()) return nullptr;
    const UIRect& rect = RectOf(object, parentRect);
    // A point outside an enabled mask rules out the whole subtree, the mask's own graphic
    // included. The test uses the rect, not the shape the graphic draws.
    if (Enabled<Mask>(object) && !rect.Contains(point)) return nullptr;
    // Last child first: it is drawn last, so it is on top.
    const auto& children = node.children();
    // The test comes before the decrement, so the unsigned index does not wrap when there are no
    // children.
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = RaycastNode(*children[i], rect, point)) return hit;
    // The node's own graphic comes after its children, which are drawn over it. Without a mask, a
    // child that sticks out of this rect can still be hit.
    const Graphic* graphic = Enabled<Graphic>(object);
    if (graphic && graphic->raycastTarget && rect.Contains(point)) return &object;
    return nullptr;
}

void Canvas::OnEnable() {
    Engine::Instance().Use<UISystem>().Add(*this);
}

void Canvas::OnDisable() {
    // Find can give null, and then there is no list to leave.
    if (auto* ui = Engine::Instance().Find<UISystem>()) ui->Remove(*this);
}

}  // namespace nk
