#pragma once
// What the render system hands to a graphics API: passes (one per camera, plus the UI
// canvas) and the draws inside them. The GL backend issues them; the null backend
// only does the bookkeeping so headless runs behave the same.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/render/GpuResource.h"

namespace nk {

class Material;
class Mesh;
class RenderTexture;
class Texture;

// Decides whether a mesh needs sending and whether its buffers must grow. Shared by the
// backends so that "upload only when changed, grow only when bigger" holds for all.
struct MeshUploadPlan {
    bool upload = false;
    bool grow = false;
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
    static MeshUploadPlan For(const Mesh& mesh, const GpuResource& gpu);
    // Records the plan on `gpu` once the backend has carried it out.
    void Commit(const Mesh& mesh, GpuResource& gpu) const;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct SceneLighting {
    Vec3 lightDirection{0, -1, 0};      // direction the light travels
    Color lightColor = Color::White();  // already multiplied by intensity
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0, fogEnd = 100;
};

struct PassState {
    const RenderTexture* target = nullptr;  // null: the screen
    PixelRect viewport;                     // pixels of the target
    bool clearColor = false;
    bool clearDepth = false;
    Color clearColorValue = Color::Black();
    bool canvas = false;  // the UI pass: positions in canvas units, stencil cleared
    float canvasWidth = 750, canvasHeight = 1330;
    Mat4 view, projection, viewProjection;
    Vec3 cameraPosition, cameraForward{0, 0, 1};
    SceneLighting lighting;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // replaces the material's _MainTex when set
    Mat4 model;
    int firstIndex = 0;
    int indexCount = 0;  // 0: the whole mesh
    int queue = 0;
    int sortingOrder = 0;
    float depth = 0;     // view depth, for sorting
    uint32_t order = 0;  // submission order, keeps sorting deterministic
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string_view name() const = 0;
    virtual bool hasGpu() const = 0;

    // `drawableWidth/Height` is the size of the window's framebuffer in pixels.
    virtual void BeginFrame(int drawableWidth, int drawableHeight) = 0;
    virtual void BeginPass(const PassState& pass) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void EndPass() = 0;
    virtual void EndFrame() = 0;

    // RGBA8 rows of `area` of the screen (target null) or of a render texture, bottom row
    // first. False when there are no pixels to read (the null backend).
    virtual bool ReadPixels(const RenderTexture* target, PixelRect area,
                            std::vector<uint8_t>& rgba) = 0;
};

}  // namespace nk
