/*
 * Chooses between the base material as it stands and one obtained from StencilMaterials, depending
 * on maskable and the mask depth.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/StencilMaterials.h"

namespace nk {

const Material* Graphic::GetModifiedMaterial(const std::shared_ptr<const Material>& base,
                                             int maskDepth, StencilMaterials& stencils) const {
    if (!maskable || maskDepth <= 0) return base.get();
    return stencils.Get(base, StencilMaterials::InsideMasks(maskDepth));
}

}  // namespace nk
