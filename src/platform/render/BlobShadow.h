#pragma once
// A soft dark disc on the floor under a character, standing in for real shadows.
// It follows the object's position but not its rotation or scale.

#include "platform/render/Renderer.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class BlobShadow final : public Renderer {
public:
    float radius = 0.5f;
    float opacity = 0.35f;
    // Height above the object's origin (its feet), enough to stay clear of the floor.
    float heightOffset = 0.02f;

    static void Describe(FieldList<BlobShadow>& fields);

    void PrepareFrame(const FrameView& view) override;
    const Mesh* drawMesh() const override;
    Mat4 drawMatrix() const override;
    std::string_view defaultShader() const override { return Shader::kTransparent; }
};

}  // namespace nk
