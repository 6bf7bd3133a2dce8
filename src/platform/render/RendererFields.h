#pragma once
// The fields every renderer lists first in its own Describe.

#include "platform/render/Renderer.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

template <class T>
void RendererFields(FieldList<T>& f) {
    f.Property("material", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("useLightProbes", &Renderer::useLightProbes)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace nk
