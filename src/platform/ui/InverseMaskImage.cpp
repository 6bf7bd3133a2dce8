#include "platform/ui/InverseMaskImage.h"

#include "platform/ui/StencilMaterials.h"

namespace nk {

const Material* InverseMaskImage::GetModifiedMaterial(const std::shared_ptr<const Material>& base,
                                                      int maskDepth,
                                                      StencilMaterials& stencils) const {
    if (!maskable || maskDepth <= 0) return base.get();
    return stencils.Get(base, StencilMaterials::OutsideMasks(maskDepth));
}

}  // namespace nk
