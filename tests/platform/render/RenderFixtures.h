/*
 * Sets up scenes for the render tests and captures what is drawn from them. A test calls
 * UseRecording before the frame it wants to observe, adds objects with the Make functions, runs
 * Engine::Frame and then reads the recorded passes. The pointers and references returned do not
 * own anything: the objects live in the engine's scene and the backend belongs to its render
 * system.
 */
#pragma once
// Small builders shared by the render tests: cameras, renderers on primitives, and a
// backend that records what the render system asked it to draw.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

namespace nk::test {

inline Camera* MakeCamera(Engine& engine, Vec3 position, Vec3 euler, float size = 5) {
    GameObject* object = engine.scene().CreateObject("Camera");
    object->SetTag("MainCamera");
    object->transform().SetPosition(position);
    object->transform().SetEulerAngles(euler);
    Camera* camera = object->AddComponent<Camera>();
    camera->orthographicSize = size;
    return camera;
}

// The mesh sits on a MeshFilter and the material on the renderer beside it. A null material is
// passed on as it is, which tests use to reach the default for the renderer's kind.
inline MeshRenderer* MakeRenderer(Engine& engine, const std::string& name,
                                  std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                  Vec3 position, Vec3 scale = Vec3::One()) {
    GameObject* object = engine.scene().CreateObject(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

class RecordingBackend final : public RenderBackend {
public:
    struct Pass {
        PassState state;
        std::vector<DrawItem> draws;
    };
    std::vector<Pass> passes;

    std::string_view name() const override { return "recording"; }
    bool hasGpu() const override { return false; }
    // Only the latest frame is kept, so a reference into `passes` must not be used after the next
    // frame begins.
    void BeginFrame(int, int) override { passes.clear(); }
    void BeginPass(const PassState& pass) override { passes.push_back({pass, {}}); }
    // Draws belong to the pass begun last, so BeginPass has to come before the first Draw.
    void Draw(const DrawItem& item) override { passes.back().draws.push_back(item); }
    void EndPass() override {}
    void EndFrame() override {}
    bool ReadPixels(const RenderTexture*, PixelRect, std::vector<uint8_t>&) override {
        return false;
    }

    // Names of the objects drawn in a pass, in draw order.
    std::vector<std::string> Drawn(size_t pass) const {
        std::vector<std::string> names;
        // The names come from the meshes, not the game objects, so meshes need distinct names, as
        // Named gives them. A pass index out of range throws.
        for (const DrawItem& d : passes.at(pass).draws) names.push_back(d.mesh->name());
        return names;
    }
};

inline RecordingBackend& UseRecording(Engine& engine) {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move empties `backend`; the object itself stays at the same address under
    // its new owner.
    RecordingBackend& ref = *backend;
    engine.Use<RenderSystem>().UseBackend(std::move(backend));
    return ref;
}

// A copy of a primitive under its own name, so recorded draws say which object they are.
inline std::shared_ptr<Mesh> Named(std::shared_ptr<Mesh> mesh, const std::string& name) {
    // Primitives are built once and shared, so renaming the original would rename it for every
    // other user.
    auto copy = std::make_shared<Mesh>(*mesh);
    copy->SetName(name);
    return copy;
}

}  // namespace nk::test
