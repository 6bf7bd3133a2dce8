#pragma once
// Textured and coloured quads in canvas space (750x1330 units, origin bottom-left, y up)
// that the UI toolkit submits each frame. They are drawn over every screen camera in
// submission order, batched while texture and material stay the same.

#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec.h"
#include "platform/render/Mesh.h"

namespace nk {

class Material;
class Texture;

struct CanvasQuad {
    // Bottom-left, top-left, top-right, bottom-right.
    Vec2 corners[4];
    Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color color = Color::White();
    // Null draws white. A one-channel (Alpha8) texture draws text glyphs in `color`.
    const Texture* texture = nullptr;
    // Null uses the default UI material; a UI material carries stencil and grey-out.
    const Material* material = nullptr;

    static CanvasQuad Rect(Vec2 min, Vec2 max, Color color, const Texture* texture = nullptr,
                           Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
};

// One run of quads that draws with a single call.
struct CanvasRun {
    const Texture* texture;
    const Material* material;
    int firstIndex;
    int indexCount;
};

class CanvasBatch {
public:
    void Add(const CanvasQuad& quad) { quads_.push_back(quad); }
    void Clear() { quads_.clear(); }
    size_t size() const { return quads_.size(); }
    const std::vector<CanvasQuad>& quads() const { return quads_; }

    // Fills `mesh` with every quad and `runs` with the draw calls, reusing both.
    void Build(Mesh& mesh, std::vector<CanvasRun>& runs);

private:
    std::vector<CanvasQuad> quads_;
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace nk
