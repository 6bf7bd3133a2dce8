/*
 * Registers the same fields as Image and swaps the stencil material for one made for the outside
 * of the masks.
 */
#include "platform/ui/InverseMaskImage.h"

#include "platform/render/Material.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/StencilMaterials.h"

namespace nk {

void InverseMaskImage::Describe(FieldList<InverseMaskImage>& f) {
    DescribeImage(f);
}

const Material* InverseMaskImage::GetModifiedMaterial(const std::shared_ptr<const Material>& base,
                                                      int maskDepth,
                                                      StencilMaterials& stencils) const {
    // With no mask above there is no hole to cut, so the image draws whole.
    if (!maskable || maskDepth <= 0) return base.get();
    return stencils.Get(base, StencilMaterials::OutsideMasks(maskDepth));
}

}  // namespace nk
