#include "platform/render/BlobShadow.h"

#include "platform/engine/Engine.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RendererFields.h"
#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"

namespace nk {

void BlobShadow::Describe(FieldList<BlobShadow>& f) {
    RendererFields(f);
    f.Field("radius", &BlobShadow::radius)
        .Field("opacity", &BlobShadow::opacity)
        .Field("heightOffset", &BlobShadow::heightOffset);
}

void BlobShadow::PrepareFrame(const FrameView&) {
    if (!sharedMaterial()) {
        Material* own = material();
        own->SetMainTexture(Engine::Instance().Use<RenderSystem>().softDiscTexture());
    }
    // Only a material of its own follows `opacity`; a shared one is the content's to set.
    if (hasOwnMaterial()) material()->SetColor({0, 0, 0, opacity});
}

const Mesh* BlobShadow::drawMesh() const {
    static const Mesh* plane = Primitives::Plane().get();  // the shared plane lives forever
    return plane;
}

Mat4 BlobShadow::drawMatrix() const {
    Vec3 p = transform().position();
    p.y += heightOffset;
    return Mat4::TRS(p, Quat::Identity(), {radius * 2, 1, radius * 2});
}

}  // namespace nk
