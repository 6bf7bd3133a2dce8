#pragma once
// A polyline drawn as a flat ribbon turned towards the camera, with a width and a colour
// that run from the first point to the last (a shot's tracer, for instance).

#include <span>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class LineRenderer final : public Renderer {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // False: positions are in the object's local space and move with it.
    bool useWorldSpace = true;

    static void Describe(FieldList<LineRenderer>& fields);

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(count > 0 ? count : 0); }
    void SetPosition(int index, Vec3 p) {
        if (index >= 0 && index < positionCount()) positions[index] = p;
    }
    void SetPositions(std::span<const Vec3> points) {
        positions.assign(points.begin(), points.end());
    }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    void PrepareFrame(const FrameView& view) override;
    const Mesh* drawMesh() const override { return positions.size() >= 2 ? &mesh_ : nullptr; }
    Mat4 drawMatrix() const override;
    std::string_view defaultShader() const override { return Shader::kLine; }

private:
    Mesh mesh_{"Line"};
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace nk
