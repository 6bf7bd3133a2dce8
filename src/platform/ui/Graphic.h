#pragma once
// Base of everything the canvas draws: a colour, a material and whether taps hit it.
// The canvas asks each active graphic, in draw order, for its quads and for the material
// to draw them with under the masks above it.

#include <memory>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

namespace nk {

class Material;
class StencilMaterials;
class UIDrawList;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Null draws with the default UI material; the grey-out is a material like any other.
    std::shared_ptr<const Material> material;
    // False lets taps through to whatever lies below.
    bool raycastTarget = true;
    // False draws the graphic whatever the masks above it say.
    bool maskable = true;
    // A multiplier set by the control that owns the graphic (pressed, disabled); not saved.
    Color tint = Color::White();

    template <class T>
    static void DescribeGraphic(T& fields) {
        fields.Field("color", &Graphic::color)
            .Field("material", &Graphic::material)
            .Field("raycastTarget", &Graphic::raycastTarget)
            .Field("maskable", &Graphic::maskable);
    }

    Color drawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }

    // Adds this graphic's quads covering `rect` (canvas units), drawn with `drawWith`.
    virtual void Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const = 0;

    // The material step: what to draw with, given the base material and the number of masks
    // above the graphic. By default a maskable graphic draws only inside them.
    virtual const Material* GetModifiedMaterial(const std::shared_ptr<const Material>& base,
                                                int maskDepth, StencilMaterials& stencils) const;
};

}  // namespace nk
