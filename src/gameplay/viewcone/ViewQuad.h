#pragma once
// The view quad a guard carries: a child at the view height whose mesh IndicatorUtil
// rewrites every frame, drawn with the guard's own copy of the cone material so that
// recolouring one guard's cone leaves the others alone.

#include <memory>
#include <vector>

#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/math/Color.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace nk {
class Material;
}  // namespace nk

namespace Core {

class ViewQuad {
public:
    ViewQuad() { buffers_.rays = ConeRays::WithinView; }  // the material cuts the rest
    // Makes the quad under `owner`, `height` above it; the material copy starts in `color`
    // with "_Distance" = `viewDistance`. A null `viewMaterial` falls back to the cone shader.
    void Build(nk::GameObject& owner, const std::shared_ptr<nk::Material>& viewMaterial,
               nk::Color color, float viewDistance, float height);
    // Rebuilds the fan from the apex (owner x, height, owner z) along the owner's facing, as far
    // as the material draws it: the material follows a changed `viewDistance`.
    void Refresh(const std::vector<nk::Vec3>& wallPointList, const nk::Transform& owner,
                 float height, float viewAngle, float viewDistance);
    void SetColor(nk::Color color);
    void SetActive(bool active);

    nk::Ref<nk::GameObject> viewQuad;
    nk::Ref<nk::MeshFilter> viewFilter;
    nk::Ref<nk::MeshRenderer> curMeshRenderer;

private:
    std::shared_ptr<nk::Material> material_;
    float drawnDistance_ = 0;
    ViewConeBuffers buffers_;
};

}  // namespace Core
