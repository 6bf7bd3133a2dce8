#include "ui/adapt/ReverseMaskedImage.h"

#include "platform/render/Material.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Mask.h"

namespace Core {

void ReverseMaskedImage::Describe(nk::FieldList<ReverseMaskedImage>& f) {
    DescribeImage(f);
}

const nk::Material* ReverseMaskedImage::GetModifiedMaterial(
    const std::shared_ptr<const nk::Material>& base, int maskDepth,
    nk::StencilMaterials& stencils) const {
    // The image of a mask is the shape the mask writes into the stencil; it is not tested
    // against the stencil it is writing.
    const nk::Mask* ownMask = GetComponent<nk::Mask>();
    if (ownMask && ownMask->enabled() && gameObject().activeInHierarchy()) return base.get();
    return InverseMaskImage::GetModifiedMaterial(base, maskDepth, stencils);
}

}  // namespace Core
