/*
 * Keeps upload records for meshes and textures without touching a GPU. Draw and BeginPass attach a
 * record owned by this backend where there is none, then bring its uploaded version up to date.
 */
#include "platform/render/NullBackend.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace nk {

void NullBackend::BeginPass(const PassState& pass) {
    Track(pass.target);
}

void NullBackend::Draw(const DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    // A record made by another backend doesn't count and is replaced, so its upload history starts
    // anew.
    if (!mesh.gpu() || !mesh.gpu()->OwnedBy(this)) {
        auto gpu = std::make_unique<GpuResource>();
        gpu->owner = this;
        gpu->ownerAlive = alive_;
        mesh.SetGpu(std::move(gpu));
    }
    MeshUploadPlan plan = MeshUploadPlan::For(mesh, *mesh.gpu());
    plan.Commit(mesh, *mesh.gpu());
    Track(item.texture);
    for (const MaterialProperty& p : item.material->properties())
        if (p.texture) Track(p.texture.get());
}

void NullBackend::Track(const Texture* texture) {
    if (!texture) return;
    const Texture& t = *texture;
    if (!t.gpu() || !t.gpu()->OwnedBy(this)) {
        auto gpu = std::make_unique<GpuResource>();
        gpu->owner = this;
        gpu->ownerAlive = alive_;
        gpu->allocations = 1;
        t.SetGpu(std::move(gpu));
    }
    // Counts one upload per version seen: drawing an unchanged texture ten times adds one at most.
    if (t.gpu()->uploadedVersion != t.version()) {
        t.gpu()->uploadedVersion = t.version();
        ++t.gpu()->uploads;
    }
}

bool NullBackend::ReadPixels(const RenderTexture*, PixelRect, std::vector<uint8_t>& rgba) {
    // There are no pixels to give, so the caller gets an empty buffer and false.
    rgba.clear();
    return false;
}

}  // namespace nk
