#pragma once
// A soft ring on the floor around the player that marks how far the knife reaches, faint
// while nobody is in reach and bright once the knife has someone to strike. It sits on a
// child of the player and follows its position, never its rotation.

#include "platform/render/Renderer.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class PlayerController;

class KnifeReachCue final : public nk::Renderer {
public:
    nk::Color idleColor{1, 1, 1, 0.14f};
    nk::Color readyColor{1, 0.25f, 0.3f, 0.6f};
    float heightOffset = 0.03f;  // above the feet, clear of the floor and the blob shadow

    static void Describe(nk::FieldList<KnifeReachCue>& fields);

    void OnCreate() override;
    void PrepareFrame(const nk::FrameView& view) override;
    const nk::Mesh* drawMesh() const override;
    nk::Mat4 drawMatrix() const override;
    std::string_view defaultShader() const override { return nk::Shader::kTransparent; }

    // The ring's radius: the player's knife reach, or 0 without a player above it.
    float Radius() const;
    // The colour it draws with this frame.
    nk::Color CurrentColor() const;

private:
    nk::Ref<PlayerController> player_;
    int drawnReady_ = -1;  // the state the material's colour shows, -1 before the first
};

}  // namespace Core
