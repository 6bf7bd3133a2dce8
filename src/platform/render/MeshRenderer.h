#pragma once
// Draws the mesh of the MeshFilter on the same object.

#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class MeshRenderer final : public Renderer {
public:
    static void Describe(FieldList<MeshRenderer>& fields);

    const Mesh* drawMesh() const override;

private:
    // Looked up again only when the filter is gone (or was added after the renderer).
    mutable Ref<MeshFilter> filter_;
};

}  // namespace nk
