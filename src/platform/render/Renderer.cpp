/*
 * Keeps a renderer's material shared or private and ties its place in the render system to being
 * enabled. Both setters replace the same pointer; the flag beside it tells material() whether to
 * hand it out or clone it first.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

namespace nk {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownMaterial_ = false;
}

Material* Renderer::material() {
    if (!ownMaterial_) {
        const Material& source =
            material_ ? *material_
                      : *Engine::Instance().Use<RenderSystem>().DefaultMaterial(defaultShader());
        material_ = std::make_shared<Material>(source);
        ownMaterial_ = true;
    }
    return material_.get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Null leaves the flag false, so the next material() call copies the default shader's
    // material.
    ownMaterial_ = material_ != nullptr;
}

Mat4 Renderer::drawMatrix() const {
    return transform().localToWorldMatrix();
}

void Renderer::OnEnable() {
    Engine::Instance().Use<RenderSystem>().Register(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* system = Engine::Instance().Find<RenderSystem>()) system->Unregister(*this);
}

}  // namespace nk
