#pragma once
// An image drawn only where the masks above it do not cover: the stencil test of a masked
// image turned around, which cuts a hole the masks' shape out of the image.

#include "platform/ui/Image.h"

namespace nk {

class InverseMaskImage : public Image {
public:
    static void Describe(FieldList<InverseMaskImage>& f);

    const Material* GetModifiedMaterial(const std::shared_ptr<const Material>& base, int maskDepth,
                                        StencilMaterials& stencils) const override;
};

}  // namespace nk
