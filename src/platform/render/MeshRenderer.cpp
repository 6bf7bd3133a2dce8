#include "platform/render/MeshRenderer.h"

namespace nk {

const Mesh* MeshRenderer::drawMesh() const {
    MeshFilter* filter = filter_.get();
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter ? filter->sharedMesh().get() : nullptr;
}

}  // namespace nk
