/*
 * Draws a frame from the registered renderers, cameras, lights and canvas sources. Render prepares
 * the renderers once, which fills visible_ and the frame fields of those with something to draw,
 * then runs a sorted pass per camera from that list and a last pass for the canvas, all through
 * the backend. The registration lists hold plain pointers and own nothing, so an object must be
 * unregistered before it is destroyed.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace nk {
namespace {

// Queues below this are opaque: sorted for state changes and early depth rejection.
constexpr int kTransparentFrom = 2500;

// Multiplying the extents by the absolute matrix entries gives the smallest axis-aligned box round
// the transformed one: half extents of 1 turned 45 degrees about y become about 1.41 in x and z.
// The result may be looser than the mesh needs, never tighter.
Bounds TransformBounds(const Mat4& m, const Bounds& b) {
    Bounds out;
    out.center = m.MultiplyPoint(b.center);
    for (int r = 0; r < 3; ++r)
        out.extents[r] = std::fabs(m.At(r, 0)) * b.extents.x + std::fabs(m.At(r, 1)) * b.extents.y +
                         std::fabs(m.At(r, 2)) * b.extents.z;
    return out;
}

// Tests in view space, where z runs forward from the camera. depth receives the z of the box
// centre, which DrawsBefore sorts by.
bool InView(const Camera& camera, const Mat4& view, const Bounds& world, float& depth) {
    Bounds b = TransformBounds(view, world);
    depth = b.center.z;
    const Vec3 c = b.center, e = b.extents;
    if (c.z + e.z < camera.nearClipPlane || c.z - e.z > camera.farClipPlane) return false;
    if (camera.orthographic) {
        float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
        return std::fabs(c.x) - e.x <= halfW && std::fabs(c.y) - e.y <= halfH;
    }
    // A loose cone test is enough: it only saves draws, never drops a visible one.
    float r = e.Length();
    // With a 90 degree field of view and aspect 1 both tangents are 1, so an object 10 units ahead
    // with radius 1 passes up to 12 units off the axis.
    float tanY = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad), tanX = tanY * camera.aspect();
    float reach = c.z + r;
    return std::fabs(c.x) <= reach * tanX + r && std::fabs(c.y) <= reach * tanY + r;
}

// Opaque items go by shader, then material, then near to far, and ignore sortingOrder. Transparent
// ones go far to near so that they blend over what lies behind, with sortingOrder taking
// precedence over depth. order differs for every item of a camera's pass, so no two tie; std::sort
// isn't stable and would otherwise leave ties in any order.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue < kTransparentFrom) {
        int sa = a.material->shader().index, sb = b.material->shader().index;
        if (sa != sb) return sa < sb;
        // std::less gives unrelated pointers a total order, which plain < doesn't promise.
        if (a.material != b.material) return std::less<const Material*>{}(a.material, b.material);
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
}

}  // namespace

// A null backend is in place from the start, and UseBackend puts one back when given null, so the
// other methods call backend_ without a check. Default materials get one slot per shader,
// addressed by the shader's index.
RenderSystem::RenderSystem()
    : backend_(std::make_unique<NullBackend>()), canvasMesh_(std::make_unique<Mesh>("Canvas")) {
    defaultMaterials_.resize(Shader::All().size());
}

RenderSystem::~RenderSystem() {
    // Resources made by the backend must not outlive it on objects the system owns.
    canvasMesh_.reset();
    defaultMaterials_.clear();
    softDisc_.reset();
    freeTextures_.clear();
    backend_.reset();
}

void RenderSystem::UseBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

// canvasRect is the part of the window used by the UI, by cameras without a target and by
// ReadPixels for the screen.
void RenderSystem::SetScreen(int drawableWidth, int drawableHeight, PixelRect canvasRect) {
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    canvasRect_ = canvasRect;
}

void RenderSystem::Register(Renderer& renderer) {
    if (renderer.systemSlot_ >= 0) return;
    renderer.systemSlot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&renderer);
}

void RenderSystem::Unregister(Renderer& renderer) {
    int slot = renderer.systemSlot_;
    if (slot < 0 || slot >= static_cast<int>(renderers_.size()) || renderers_[slot] != &renderer)
        return;
    // The last renderer moves into the gap: with A, B, C, removing A leaves C, B. When the last
    // one is itself removed, it is briefly given its own slot again, so the -1 has to be written
    // after that.
    renderers_[slot] = renderers_.back();
    renderers_[slot]->systemSlot_ = slot;
    renderers_.pop_back();
    renderer.systemSlot_ = -1;
}

// Registration order is kept, since mainCamera returns the first tagged camera and
// PrepareRenderers falls back to the front one.
void RenderSystem::Register(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void RenderSystem::Unregister(Camera& camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &camera), cameras_.end());
}

void RenderSystem::Register(Light& light) {
    if (std::find(lights_.begin(), lights_.end(), &light) == lights_.end())
        lights_.push_back(&light);
}

void RenderSystem::Unregister(Light& light) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), &light), lights_.end());
}

Camera* RenderSystem::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

Light* RenderSystem::mainLight() const {
    return lights_.empty() ? nullptr : lights_.front();
}

// An unknown shader name falls back to kLit. The material is made on first use and shared by the
// renderers that lack one of their own, so changing it changes them all.
const std::shared_ptr<Material>& RenderSystem::DefaultMaterial(std::string_view shaderName) {
    const Shader* shader = Shader::Find(shaderName);
    if (!shader) shader = Shader::Find(Shader::kLit);
    std::shared_ptr<Material>& slot = defaultMaterials_[shader->index];
    if (!slot) {
        slot = std::make_shared<Material>(shader);
        if (shader->name == Shader::kParticles || shader->name == Shader::kParticlesAdditive)
            slot->SetMainTexture(softDiscTexture());
    }
    return slot;
}

const std::shared_ptr<Texture>& RenderSystem::softDiscTexture() {
    if (!softDisc_) softDisc_ = Texture::SoftDisc(64);
    return softDisc_;
}

// Size and depth must match exactly. A match leaves the free list, so it can't be handed out twice
// before its release, and it may still hold old pixels.
std::shared_ptr<RenderTexture> RenderSystem::GetTemporaryTexture(int width, int height,
                                                                 int depthBits) {
    for (size_t i = 0; i < freeTextures_.size(); ++i) {
        const auto& t = freeTextures_[i];
        if (t->width() == width && t->height() == height && t->depthBits() == depthBits) {
            // Copied before the erase, because t refers to the element being removed.
            std::shared_ptr<RenderTexture> found = t;
            freeTextures_.erase(freeTextures_.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    }
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

// A texture already in the list is ignored; listed twice, it would go to two users. When eight are
// waiting, the oldest makes way.
void RenderSystem::ReleaseTemporaryTexture(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture ||
        std::find(freeTextures_.begin(), freeTextures_.end(), texture) != freeTextures_.end())
        return;
    constexpr size_t kKeep = 8;
    if (freeTextures_.size() >= kKeep) freeTextures_.erase(freeTextures_.begin());
    freeTextures_.push_back(texture);
}

int RenderSystem::AddCanvasSource(CanvasSource source) {
    int id = nextCanvasSource_++;
    canvasSources_.emplace_back(id, std::move(source));
    return id;
}

void RenderSystem::RemoveCanvasSource(int id) {
    // Only cleared here: a source may remove itself while the canvas is being filled.
    for (auto& entry : canvasSources_)
        if (entry.first == id) entry.second = nullptr;
}

SceneLighting RenderSystem::Lighting() const {
    SceneLighting l;
    if (const Light* light = mainLight()) {
        l.lightDirection = light->transform().forward();
        l.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                        light->color.b * light->intensity, 1};
    } else {
        // Without a light, ambient alone is left.
        l.lightColor = Color::Black();
    }
    l.ambient = settings_.ambientLight;
    l.fog = settings_.fog;
    l.fogColor = settings_.fogColor;
    l.fogStart = settings_.fogStartDistance;
    l.fogEnd = settings_.fogEndDistance;
    return l;
}

void RenderSystem::PrepareRenderers() {
    FrameView view;
    // One view serves all cameras of the frame, so a mesh built to face the viewer faces this
    // camera. With no camera the view keeps its defaults.
    Camera* viewer = mainCamera();
    if (!viewer && !cameras_.empty()) viewer = cameras_.front();
    if (viewer) {
        const Transform& t = viewer->transform();
        view = {t.position(), t.forward(), t.right(), t.up()};
    }
    visible_.clear();
    for (Renderer* r : renderers_) {
        // Must come before drawMesh, so that a mesh rebuilt for this frame is current when its
        // bounds are read.
        r->PrepareFrame(view);
        const Mesh* mesh = r->drawMesh();
        if (!mesh || !mesh->drawable()) continue;
        r->frameMesh_ = mesh;
        r->frameMaterial_ =
            r->material_ ? r->material_.get() : DefaultMaterial(r->defaultShader()).get();
        r->frameModel_ = r->drawMatrix();
        r->frameBounds_ = TransformBounds(r->frameModel_, mesh->bounds());
        visible_.push_back(r);
    }
    stats_.renderers = static_cast<int>(visible_.size());
}

void RenderSystem::Render() {
    stats_ = {};
    backend_->BeginFrame(drawableWidth_, drawableHeight_);
    PrepareRenderers();

    // Texture cameras first (the screen may show what they drew), then by depth; a
    // handful of cameras, so an insertion sort that allocates nothing.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    auto before = [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    // The comparison is strict, so cameras that compare equal stay in registration order.
    for (size_t i = 1; i < cameraOrder_.size(); ++i)
        for (size_t j = i; j > 0 && before(cameraOrder_[j], cameraOrder_[j - 1]); --j)
            std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
    for (Camera* camera : cameraOrder_) RenderCamera(*camera);

    RenderCanvas();
    backend_->EndFrame();
}

void RenderSystem::RenderCamera(Camera& camera) {
    PassState pass;
    pass.target = camera.targetTexture.get();
    PixelRect base =
        pass.target ? PixelRect{0, 0, pass.target->width(), pass.target->height()} : canvasRect_;
    const ViewportRect& r = camera.rect;
    // rect is a fraction of the base area: on a canvas 750 wide that starts at x = 25, r.x = 0.5
    // and r.width = 0.5 give x = 400 and width 375.
    pass.viewport = {base.x + static_cast<int>(std::lround(r.x * base.width)),
                     base.y + static_cast<int>(std::lround(r.y * base.height)),
                     static_cast<int>(std::lround(r.width * base.width)),
                     static_cast<int>(std::lround(r.height * base.height))};
    // SolidColor clears colour and depth, Depth keeps the picture underneath and clears depth
    // alone, Nothing clears neither.
    pass.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
    pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    pass.clearColorValue = camera.backgroundColor;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.cameraPosition = camera.transform().position();
    pass.cameraForward = camera.transform().forward();
    pass.lighting = Lighting();

    draws_.clear();
    uint32_t order = 0;
    for (Renderer* renderer : visible_) {
        float depth = 0;
        if (!camera.Draws(renderer->gameObject().layer()) ||
            !InView(camera, pass.view, renderer->frameBounds_, depth)) {
            // Counted per camera and for layer mismatches too, so culled can exceed the number of
            // renderers.
            ++stats_.culled;
            continue;
        }
        DrawItem& item = draws_.emplace_back();
        item.mesh = renderer->frameMesh_;
        item.material = renderer->frameMaterial_;
        item.model = renderer->frameModel_;
        item.queue = item.material->renderQueue();
        item.sortingOrder = renderer->sortingOrder;
        item.depth = depth;
        item.order = order++;
    }
    std::sort(draws_.begin(), draws_.end(), DrawsBefore);

    backend_->BeginPass(pass);
    for (const DrawItem& item : draws_) backend_->Draw(item);
    backend_->EndPass();
    ++stats_.passes;
    stats_.draws += static_cast<int>(draws_.size());
}

void RenderSystem::RenderCanvas() {
    for (size_t i = 0; i < canvasSources_.size(); ++i)
        if (canvasSources_[i].second) canvasSources_[i].second(canvas_);
    // Cleared entries are erased after the loop so that indices don't shift under it, and before
    // the return below so that they also go when the canvas is empty.
    std::erase_if(canvasSources_, [](const auto& entry) { return !entry.second; });
    if (canvas_.size() == 0) return;

    canvas_.Build(*canvasMesh_, canvasRuns_);
    // Neither clear flag is set, so the UI goes over what the cameras drew. Runs are drawn in the
    // order Build gave them, without sorting.
    PassState pass;
    pass.canvas = true;
    pass.viewport = canvasRect_;
    backend_->BeginPass(pass);
    const Material* fallback = DefaultMaterial(Shader::kUI).get();
    for (const CanvasRun& run : canvasRuns_) {
        DrawItem item;
        item.mesh = canvasMesh_.get();
        item.material = run.material ? run.material : fallback;
        item.texture = run.texture;
        item.firstIndex = run.firstIndex;
        item.indexCount = run.indexCount;
        backend_->Draw(item);
    }
    backend_->EndPass();
    ++stats_.passes;
    stats_.draws += static_cast<int>(canvasRuns_.size());
    // Without this, the next frame's sources would add to this frame's content.
    canvas_.Clear();
}

// width and height come back as the size of the area read, or both as 0 on failure.
bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height,
                              const RenderTexture* target) {
    PixelRect area = target ? PixelRect{0, 0, target->width(), target->height()} : canvasRect_;
    width = area.width;
    height = area.height;
    if (backend_->ReadPixels(target, area, rgba)) return true;
    width = height = 0;
    return false;
}

bool RenderSystem::SavePng(const std::string& path, const RenderTexture* target) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h, target)) {
        Log::Warning("RenderSystem: no pixels to save for " + path);
        return false;
    }
    if (!WritePngFile(path, w, h, rgba)) {
        Log::Error("RenderSystem: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace nk
