#pragma once
// Draws the frame at the end of Engine::Frame: prepares the active renderers once, then
// for every active camera (texture cameras first, then by depth) culls them by layer and
// view, sorts the draws (opaque by material then front to back, transparent back to
// front) and issues them through the backend; the UI canvas goes last.
// Created on first use with the null backend; the app swaps in the GL one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"
#include "platform/render/CanvasBatch.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenLayout.h"

namespace nk {

class Camera;
class Light;
class Material;
class Renderer;
class RenderTexture;
class Texture;

struct RenderStats {
    int passes = 0;
    int draws = 0;
    int culled = 0;  // renderer/camera pairs skipped by layer or view
    int renderers = 0;
};

class RenderSystem final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Render;

    RenderSystem();
    ~RenderSystem() override;

    // Null puts the null backend back.
    void UseBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    // The window's framebuffer size and where the 750x1330 canvas sits in it, in pixels.
    void SetScreen(int drawableWidth, int drawableHeight, PixelRect canvasRect);
    const PixelRect& canvasRect() const { return canvasRect_; }
    // What of the canvas area a notch or a home indicator covers, in pixels.
    void SetSafeInsets(const SafeInsets& insets) { safeInsets_ = insets; }
    const SafeInsets& safeInsets() const { return safeInsets_; }
    // The screen in pixels; the design size until a window reports its own.
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    void Step(float) override { Render(); }
    void Render();

    RenderSettings& settings() { return settings_; }

    // Quads submitted for this frame; emptied after drawing. Sources are asked for their
    // quads right before the canvas is drawn, every frame until removed.
    CanvasBatch& canvas() { return canvas_; }
    using CanvasSource = std::function<void(CanvasBatch&)>;
    int AddCanvasSource(CanvasSource source);
    void RemoveCanvasSource(int id);

    Camera* mainCamera() const;
    Light* mainLight() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // What renderers without a material draw with, one per shader.
    const std::shared_ptr<Material>& DefaultMaterial(std::string_view shaderName);
    const std::shared_ptr<Texture>& softDiscTexture();

    std::shared_ptr<RenderTexture> GetTemporaryTexture(int width, int height, int depthBits);
    void ReleaseTemporaryTexture(const std::shared_ptr<RenderTexture>& texture);

    // The last frame's pixels (call before the window swaps): the canvas area of the
    // screen, or a render texture. RGBA8, bottom row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height,
                    const RenderTexture* target = nullptr);
    bool SavePng(const std::string& path, const RenderTexture* target = nullptr);

    const RenderStats& stats() const { return stats_; }

    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);

private:
    void PrepareRenderers();
    void RenderCamera(Camera& camera);
    void RenderCanvas();
    SceneLighting Lighting() const;

    std::unique_ptr<RenderBackend> backend_;
    int drawableWidth_ = 750, drawableHeight_ = 1330;
    PixelRect canvasRect_{0, 0, 750, 1330};
    SafeInsets safeInsets_;
    RenderSettings settings_;

    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> visible_;
    std::vector<Camera*> cameras_;  // in order of enabling
    std::vector<Camera*> cameraOrder_;
    std::vector<Light*> lights_;
    std::vector<DrawItem> draws_;

    CanvasBatch canvas_;
    std::vector<std::pair<int, CanvasSource>> canvasSources_;
    int nextCanvasSource_ = 1;
    std::unique_ptr<Mesh> canvasMesh_;
    std::vector<CanvasRun> canvasRuns_;

    std::vector<std::shared_ptr<Material>> defaultMaterials_;  // by shader index
    std::shared_ptr<Texture> softDisc_;
    std::vector<std::shared_ptr<RenderTexture>> freeTextures_;
    RenderStats stats_;
};

}  // namespace nk
