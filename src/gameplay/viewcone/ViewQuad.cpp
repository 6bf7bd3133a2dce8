/*
 * Build makes the child quad, its mesh filter and its material; Refresh then has IndicatorUtil
 * fill that same filter from the current wall points, through buffers kept between calls. Before
 * Build the handles and the material are empty, and the other methods do nothing. drawnDistance_
 * mirrors the material's "_Distance", so the two must be written together.
 */
#include "gameplay/viewcone/ViewQuad.h"

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/Scene.h"

namespace Core {

void ViewQuad::Build(nk::GameObject& owner, const std::shared_ptr<nk::Material>& viewMaterial,
                     nk::Color color, float viewDistance, float height) {
    nk::GameObject* quad = owner.scene().CreateObject("ViewQuad", &owner.transform());
    quad->transform().SetPosition(owner.transform().position() + nk::Vec3{0, height, 0});
    viewQuad = quad;
    viewFilter = quad->AddComponent<nk::MeshFilter>();
    material_ = viewMaterial ? std::make_shared<nk::Material>(*viewMaterial)
                             : nk::Material::Create(nk::Shader::kViewCone);
    material_->SetColor("_Color", color);
    // The mesh reaches every wall; the material alone cuts the fan at the sight's reach.
    material_->SetFloat("_Distance", viewDistance);
    drawnDistance_ = viewDistance;
    nk::MeshRenderer* renderer = quad->AddComponent<nk::MeshRenderer>();
    renderer->SetMaterial(material_);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    renderer->useLightProbes = false;
    curMeshRenderer = renderer;
}

void ViewQuad::Refresh(const std::vector<nk::Vec3>& wallPointList, const nk::Transform& owner,
                       float height, float viewAngle, float viewDistance) {
    if (!viewQuad || !viewFilter) return;
    // Exact comparison is enough because the value is stored unchanged: after Build with 8, a call
    // with 8 skips the write and a call with 10 updates both.
    if (viewDistance != drawnDistance_ && material_) {
        material_->SetFloat("_Distance", viewDistance);
        drawnDistance_ = viewDistance;
    }
    // The owner's own y is left out: at (3, 2, 5) with height 1 the apex is (3, 1, 5).
    const nk::Vec3 at = owner.position();
    IndicatorUtil::RefreashViewQuad(wallPointList, owner, {at.x, height, at.z}, viewAngle,
                                    viewDistance, viewQuad->transform(), *viewFilter, buffers_);
}

void ViewQuad::SetColor(nk::Color color) {
    if (material_) material_->SetColor("_Color", color);
}

void ViewQuad::SetActive(bool active) {
    if (viewQuad) viewQuad->SetActive(active);
}

}  // namespace Core
