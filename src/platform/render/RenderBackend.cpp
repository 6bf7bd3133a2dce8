/*
 * Works out how a mesh gets into its GPU buffers: For compares the mesh with what the GpuResource
 * records and changes neither, and Commit writes the outcome back after the upload.
 */
#include "platform/render/RenderBackend.h"

#include <algorithm>

#include "platform/render/Mesh.h"

namespace nk {

MeshUploadPlan MeshUploadPlan::For(const Mesh& mesh, const GpuResource& gpu) {
    MeshUploadPlan plan;
    plan.vertexCapacity = gpu.vertexCapacity;
    plan.indexCapacity = gpu.indexCapacity;
    if (gpu.uploadedVersion == mesh.version()) return plan;
    plan.upload = true;
    const size_t vertices = mesh.vertices().size(), indices = mesh.triangles().size();
    // A resource that was never allocated grows even for an empty mesh.
    if (vertices > gpu.vertexCapacity || indices > gpu.indexCapacity || gpu.allocations == 0) {
        plan.grow = true;
        // Headroom, so a view cone that gains a corner or two doesn't reallocate each time.
        auto grown = [](size_t need, size_t have) {
            // With room for 100, a need of 110 gives 150 and a need of 400 gives 400.
            return need <= have ? have : std::max(need, have + have / 2);
        };
        plan.vertexCapacity = grown(vertices, gpu.vertexCapacity);
        plan.indexCapacity = grown(indices, gpu.indexCapacity);
    }
    return plan;
}

void MeshUploadPlan::Commit(const Mesh& mesh, GpuResource& gpu) const {
    if (!upload) return;
    if (grow) {
        gpu.vertexCapacity = vertexCapacity;
        gpu.indexCapacity = indexCapacity;
        ++gpu.allocations;
    }
    gpu.uploadedVersion = mesh.version();
    ++gpu.uploads;
}

}  // namespace nk
