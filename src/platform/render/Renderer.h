#pragma once
// Base of everything that draws: holds the shared material, makes the renderer's own
// copy on first `material()` access, and registers with the render system while the
// component is active and enabled.

#include <memory>
#include <string_view>

#include "platform/math/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace nk {

class RenderSystem;

// What the renderers that build their geometry every frame need to know of the view.
struct FrameView {
    Vec3 cameraPosition;
    Vec3 cameraForward{0, 0, 1};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};
};

class Renderer : public Component {
public:
    // Kept as plain switches: the renderer draws no shadows and no probe lighting, but
    // content and game code set them.
    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = true;
    // Among transparent draws of the same queue, lower orders draw first.
    int sortingOrder = 0;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: a copy of the shared one made on the first call
    // (or a fresh default one if there is none); later calls return the same copy.
    Material* material();
    // Uses `material` as this renderer's own without copying it.
    void SetMaterial(std::shared_ptr<Material> material);
    bool hasOwnMaterial() const { return ownMaterial_; }

    // Called once per frame before any camera draws, for renderers that rebuild geometry.
    virtual void PrepareFrame(const FrameView&) {}
    // Geometry and placement of this frame's draw; null or undrawable meshes are skipped.
    virtual const Mesh* drawMesh() const = 0;
    virtual Mat4 drawMatrix() const;
    // The shader a renderer without a material draws with.
    virtual std::string_view defaultShader() const { return Shader::kLit; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    int systemSlot_ = -1;
    // Filled by the render system once per frame, shared by all cameras.
    const Mesh* frameMesh_ = nullptr;
    const Material* frameMaterial_ = nullptr;
    Mat4 frameModel_;
    Bounds frameBounds_;  // world space
};

}  // namespace nk
