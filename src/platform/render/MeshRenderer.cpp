/*
 * Finds the filter once and keeps it, but reads its shared mesh on each call, so a swapped mesh
 * shows at once.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RendererFields.h"

namespace nk {

void MeshRenderer::Describe(FieldList<MeshRenderer>& f) {
    RendererFields(f);
}

const Mesh* MeshRenderer::drawMesh() const {
    MeshFilter* filter = filter_.get();
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter ? filter->sharedMesh().get() : nullptr;
}

}  // namespace nk
