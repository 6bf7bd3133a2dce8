#pragma once
// Runs the canvases: lays them out and turns this frame's pointer events into UI events
// right after input (so handlers run before the frame's ticks), and draws them into the
// render system's canvas batch each frame. Canvases add themselves when enabled.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/System.h"
#include "platform/scene/Object.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/StencilMaterials.h"

namespace nk {

class Canvas;
class CanvasBatch;
class GameObject;
class Material;

class UISystem final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Input;
    // Canvas units a held pointer must move before a drag begins.
    static constexpr float kDragThreshold = 10;

    ~UISystem() override;

    void Step(float dt) override;

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    // Lays out every canvas for the current screen.
    void Layout();
    void Draw(CanvasBatch& batch);
    // The topmost node under a point of the 750x1330 design screen, and its canvas's units.
    GameObject* Raycast(Vec2 designPoint, Vec2* canvasPoint = nullptr);
    // The centre of the rectangle of the node at `path` on the design screen, laid out now
    // (where a scripted tap presses it); nothing for a missing or inactive node or one
    // outside every canvas.
    std::optional<Vec2> DesignPointOf(std::string_view path);
    // Delivers one pointer event through the canvases as laid out by the last Layout
    // (Step does both with the input's events).
    void HandlePointer(const PointerEvent& event);

    // The screen in pixels that canvases scale to: the render system's canvas area.
    Vec2 screenPixels() const;

private:
    void SortCanvases();
    void Down(Vec2 designPoint);
    void Move(Vec2 designPoint);
    void Up(Vec2 designPoint);

    std::vector<Canvas*> canvases_;   // in order of enabling
    std::vector<Canvas*> drawOrder_;  // root canvases by sorting order, rebuilt each pass
    StencilMaterials stencils_;
    std::shared_ptr<const Material> defaultMaterial_;
    int canvasSource_ = 0;

    // The pointer held down, and who takes its events.
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    Ref<GameObject> press_;
    Ref<GameObject> click_;
    Ref<GameObject> drag_;
};

}  // namespace nk
