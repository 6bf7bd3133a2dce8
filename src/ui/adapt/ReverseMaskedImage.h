#pragma once
// An image drawn only where the masks above it do not cover (the interlude's iris is a hole
// cut this way). On an object that is itself a mask it draws as a plain image.

#include "platform/ui/InverseMaskImage.h"

namespace Core {

class ReverseMaskedImage : public nk::InverseMaskImage {
public:
    static void Describe(nk::FieldList<ReverseMaskedImage>& f);

    const nk::Material* GetModifiedMaterial(const std::shared_ptr<const nk::Material>& base,
                                            int maskDepth,
                                            nk::StencilMaterials& stencils) const override;
};

}  // namespace Core
